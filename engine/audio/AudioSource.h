#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class AudioClip;
class AudioDevice;
class AudioMixerGroup;

// Plays one clip on the engine's audio device. Settings take effect at once;
// gain (volume times its mixer group's chain) and position are refreshed at
// the end of each frame. Without an open device it keeps its settings and
// never plays. Disabling it (its object deactivated) stops it and lets go
// of its clip, so a pooled emitter holds no voice while it waits.
class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClip* Clip() const { return clip_; }
    void SetClip(AudioClip* clip);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // 1 is the clip's own speed; 0 holds it where it is, silent.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // 0 (most important) to 256; kept for the mix's bookkeeping.
    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    // 0: heard flat, wherever it is; 1: fully placed in the world.
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    AudioMixerGroup* Output() const { return output_; }
    void SetOutput(AudioMixerGroup* group) { output_ = group; }
    // Sample the next Play starts at (while playing: the current sample).
    int TimeSamples() const;
    void SetTimeSamples(int sample);

    void Play();
    void Stop();
    bool IsPlaying() const;

    // The gain the device applies now: volume times the group chain (0 when held by pitch 0).
    float AppliedGain() const;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioDevice;
    void Sync();  // gain and position to the device

    AudioDevice* device_ = nullptr;
    unsigned id_ = 0;  // the device's source (0: none)
    AudioClip* clip_ = nullptr;
    AudioMixerGroup* output_ = nullptr;
    float pitch_ = 1;
    float volume_ = 1;
    float spatialBlend_ = 0;
    int priority_ = 128;
    int startSample_ = 0;
    bool loop_ = false;
    // What the voice was last given (Sync sends only changes).
    float sentGain_ = -1;
    float sentPitch_ = -1;
    glm::vec3 sentOffset_{0.0f};
    bool sentRelative_ = false;
};

}  // namespace engine
