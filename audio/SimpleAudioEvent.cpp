/*
 * Configures an audio source from the event's fields and starts one of its clips, either drawn at
 * random or named by index. Both paths go through SetupSource, which draws a fresh pitch each
 * time; the volume is not set on the source here but handed out by SampleVolume. The event does
 * not remember its last clip, so a caller that wants no repeats passes the index Play returned
 * into the next call.
 */
#include "audio/SimpleAudioEvent.h"

#include "audio/AudioObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "audio/SoundRandom.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Asset<SimpleAudioEvent>("SimpleAudioEvent")
                     .Field("_delayBeforePlaying", &SimpleAudioEvent::_delayBeforePlaying)
                     .Field("_fadeOutDuration", &SimpleAudioEvent::_fadeOutDuration)
                     .Field("_randomSampleTime", &SimpleAudioEvent::_randomSampleTime)
                     .Field("_isLooping", &SimpleAudioEvent::_isLooping)
                     .Field("_priority", &SimpleAudioEvent::_priority)
                     .Field("_spatialBlend", &SimpleAudioEvent::_spatialBlend)
                     .Field("_audioMixerGroup", &SimpleAudioEvent::_audioMixerGroup)
                     .Field("Clips", &SimpleAudioEvent::Clips)
                     .Field("Volume", &SimpleAudioEvent::Volume)
                     .Field("Pitch", &SimpleAudioEvent::Pitch));

using Random = SoundRandom;

// The sum over the whole list, not the length of the clip that will play; null clips add nothing.
float SimpleAudioEvent::TotalLength() const {
    float total = 0;
    for (const engine::AudioClip* c : Clips)
        if (c) total += c->Length();
    return total;
}

int SimpleAudioEvent::Play(AudioObject& audioObject, int nonRepeatIndex, bool play) {
    return Play(audioObject.MimicSource(), nonRepeatIndex, play);
}

int SimpleAudioEvent::Play(engine::AudioSource& source, int nonRepeatIndex, bool play) {
    // The source loses its clip but keeps its other settings, and nothing starts even when play is
    // true.
    if (Clips.empty()) {
        source.SetClip(nullptr);
        return -1;
    }
    SetupSource(source);
    // A single clip plays as index 0 but is reported as -1. It skips the draw, since excluding it
    // would leave nothing to draw from.
    int picked = -1;
    int index = 0;
    if (Clips.size() > 1) {
        _nonRepeatingBuffer.clear();
        // With 3 clips and nonRepeatIndex 1 the buffer holds {0, 2}; with -1 it holds all three.
        // Two or more clips leave at least one candidate.
        for (int i = 0; i < static_cast<int>(Clips.size()); ++i)
            if (i != nonRepeatIndex) _nonRepeatingBuffer.push_back(i);
        picked = _nonRepeatingBuffer[Random::Range(0, static_cast<int>(_nonRepeatingBuffer.size()))];
        index = picked;
    }
    engine::AudioClip* clip = Clips[index];
    source.SetClip(clip);
    const int samples = clip ? clip->SampleCount() : 0;
    // Range excludes its upper end, so the start lies between 0 and samples - 1.
    source.SetTimeSamples(_randomSampleTime && samples > 0 ? Random::Range(0, samples) : 0);
    if (play) source.Play();
    return picked;
}

void SimpleAudioEvent::PlayExact(engine::AudioSource& source, int index) {
    SetupSource(source);
    if (index < 0 || index >= static_cast<int>(Clips.size())) index = 0;
    source.SetClip(Clips.empty() ? nullptr : Clips[index]);
    source.SetTimeSamples(0);
    source.Play();
}

void SimpleAudioEvent::Stop(engine::AudioSource& source) { source.Stop(); }

float SimpleAudioEvent::SampleVolume() { return Random::Range(Volume.MinValue, Volume.MaxValue); }

void SimpleAudioEvent::SetupSource(engine::AudioSource& source) {
    source.SetLoop(_isLooping);
    source.SetPriority(_priority);
    source.SetOutput(_audioMixerGroup);
    source.SetSpatialBlend(_spatialBlend);
    source.SetPitch(Random::Range(Pitch.MinValue, Pitch.MaxValue));
}

}  // namespace Audio
