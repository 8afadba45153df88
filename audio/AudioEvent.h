#pragma once
#include "engine/content/Asset.h"

namespace engine {
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace Audio {

class AudioObject;

// A sound as data: how to play a set of clips (delay, fade-out, looping,
// priority, spatial blend, mixer output). Concrete events say which clip
// plays and at what volume and pitch.
class AudioEvent : public engine::Asset {
public:
    // "Delays"
    float _delayBeforePlaying = 0;  // s of silence (pitch 0) before it runs
    float _fadeOutDuration = 0.1f;  // s to fade out when stopped early
    // "Time Randomization"
    bool _randomSampleTime = false;  // start at a random sample
    bool _isLooping = false;
    int _priority = 128;       // 0..256
    float _spatialBlend = 0;   // 0 flat, 1 fully positional
    engine::AudioMixerGroup* _audioMixerGroup = nullptr;

    float SpatialBlend() const { return _spatialBlend; }
    bool IsLooping() const { return _isLooping; }
    engine::AudioMixerGroup* AudioMixerGroup() const { return _audioMixerGroup; }
    float DelayBeforePlaying() const { return _delayBeforePlaying; }
    float FadeOutDuration() const { return _fadeOutDuration; }

    virtual float VolumeModifier() const { return 1; }
    // Seconds of all its clips together.
    virtual float TotalLength() const = 0;
    // Sets the source up and puts a clip on it (not the one at nonRepeatIndex
    // when it has others); plays it when `play`. The clip's index, or -1
    // when there was no choice to make.
    virtual int Play(AudioObject& audioObject, int nonRepeatIndex, bool play) = 0;
    virtual int Play(engine::AudioSource& source, int nonRepeatIndex, bool play) = 0;
    virtual void PlayExact(engine::AudioSource& source, int index) = 0;
    virtual void Stop(engine::AudioSource& source) = 0;
    // A volume drawn for one play.
    virtual float SampleVolume() = 0;
};

}  // namespace Audio
