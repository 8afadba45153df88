#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <limits>

#include <AL/al.h>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<AudioSource>("AudioSource"));

namespace {
// Positional sources are heard in full up to this distance, then fade.
constexpr float kReferenceDistance = 10.0f;
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    // The device can be gone before its sources, so its address is checked before use. After
    // OnDestroy device_ is null and this does nothing.
    if (device_ && AudioDevice::IsLive(device_)) device_->Remove(this);
}

void AudioSource::Awake() {
    device_ = &GetEngine().Audio();
    device_->Add(this);
}

// Since the clip is dropped, a source enabled again needs SetClip before Play does anything.
void AudioSource::OnDisable() {
    Stop();
    // Its voice goes back to the device for the next source playing that clip.
    SetClip(nullptr);
}

void AudioSource::OnDestroy() {
    if (device_ && AudioDevice::IsLive(device_)) device_->Remove(this);
    device_ = nullptr;
}

void AudioSource::SetClip(AudioClip* clip) {
    if (!device_) {
        clip_ = clip;
        return;
    }
    if (id_ && clip_) device_->ReleaseVoice(*clip_, id_);
    id_ = 0;
    clip_ = clip;
    startSample_ = 0;
    if (!clip) return;
    id_ = device_->AcquireVoice(*clip);
    if (!id_) return;
    device_->Use();
    alSourcei(id_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    sentPitch_ = std::max(pitch_, 1e-3f);
    alSourcef(id_, AL_PITCH, sentPitch_);
    alSourcef(id_, AL_REFERENCE_DISTANCE, kReferenceDistance);
    // A voice fresh from the device: everything is sent.
    sentRelative_ = false;
    sentGain_ = -1;
    sentOffset_ = glm::vec3(std::numeric_limits<float>::quiet_NaN());
    Sync();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (!id_) return;
    device_->Use();
    alSourcei(id_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::max(pitch, 0.0f);
    if (!id_) return;
    // Sounds set their pitch every frame: only a change goes to the voice
    // (each one the mix takes up costs a property update of its own).
    // The mix never quite stops a source at pitch 0; its gain goes to 0 instead (Sync).
    const float sent = std::max(pitch_, 1e-3f);
    const float gain = AppliedGain();
    if (sent == sentPitch_ && gain == sentGain_) return;
    device_->Use();
    if (sent != sentPitch_) {
        alSourcef(id_, AL_PITCH, sent);
        sentPitch_ = sent;
    }
    if (gain != sentGain_) {
        alSourcef(id_, AL_GAIN, gain);
        sentGain_ = gain;
    }
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::max(volume, 0.0f);
    if (!id_ || AppliedGain() == sentGain_) return;
    device_->Use();
    sentGain_ = AppliedGain();
    alSourcef(id_, AL_GAIN, sentGain_);
}

void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = std::clamp(blend, 0.0f, 1.0f); }

// Volume 0.5 through a group at 0.8 whose parent is at 0.5 gives 0.5 * 0.4 = 0.2.
float AudioSource::AppliedGain() const {
    if (pitch_ <= 0) return 0;
    return volume_ * (output_ ? output_->EffectiveGain() : 1.0f);
}

int AudioSource::TimeSamples() const {
    if (!id_ || !IsPlaying()) return startSample_;
    device_->Use();
    ALint offset = 0;
    alGetSourcei(id_, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

// In a clip of 1000 samples, 1500 becomes 999. The value stays the start for later Plays until
// Stop or SetClip resets it.
void AudioSource::SetTimeSamples(int sample) {
    const int count = clip_ ? clip_->SampleCount() : 0;
    startSample_ = count > 0 ? std::clamp(sample, 0, count - 1) : 0;
    if (!id_ || !IsPlaying()) return;
    device_->Use();
    alSourcei(id_, AL_SAMPLE_OFFSET, startSample_);
}

void AudioSource::Play() {
    if (!id_ || !clip_ || clip_->SampleCount() == 0) return;
    device_->Use();
    alSourceStop(id_);
    Sync();
    alSourcePlay(id_);
    if (startSample_ > 0) alSourcei(id_, AL_SAMPLE_OFFSET, startSample_);
}

void AudioSource::Stop() {
    startSample_ = 0;
    if (!id_) return;
    device_->Use();
    alSourceStop(id_);
}

bool AudioSource::IsPlaying() const {
    if (!id_) return false;
    device_->Use();
    ALint state = AL_STOPPED;
    alGetSourcei(id_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Only what changed since it was last sent goes to the device: each call
// takes the mix's lock and queues an update for its next pass.
void AudioSource::Sync() {
    if (!id_) return;
    if (const float gain = AppliedGain(); gain != sentGain_) {
        alSourcef(id_, AL_GAIN, gain);
        sentGain_ = gain;
    }
    // Relative to the listener: flat sources sit on it, positional ones at
    // their offset from it scaled by the blend. Without a listener the
    // world origin listens.
    glm::vec3 offset(0);
    if (spatialBlend_ > 0) {
        const glm::vec3 p = GetTransform().Position();
        glm::vec3 ears(0);
        glm::quat turn(1, 0, 0, 0);
        if (device_->listener_) {
            ears = device_->listener_->GetTransform().Position();
            turn = device_->listener_->GetTransform().Rotation();
        }
        offset = spatialBlend_ * (glm::inverse(turn) * (p - ears));
    }
    if (!sentRelative_) {
        alSourcei(id_, AL_SOURCE_RELATIVE, AL_TRUE);
        sentRelative_ = true;
    }
    if (offset != sentOffset_) {
        alSource3f(id_, AL_POSITION, offset.x, offset.y, -offset.z);
        sentOffset_ = offset;
    }
}

}  // namespace engine
