#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Devices alive now: a clip or source outliving its device must not call into it.
std::vector<const AudioDevice*>& LiveDevices() {
    static std::vector<const AudioDevice*> live;
    return live;
}

// Scratch length of the memory mix: a frame longer than this renders in pieces.
constexpr int kScratchFrames = 2048;
// The mix rounds 1/60 s up and down between frames; room for a few slow frames.
constexpr size_t kSourceRoom = 256;

struct Loopback {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

const Loopback& LoopbackFunctions() {
    static const Loopback fns = [] {
        Loopback f;
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return f;
        f.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        f.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        f.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        return f;
    }();
    return fns;
}

}  // namespace

AudioDevice::AudioDevice() {
    LiveDevices().push_back(this);
    sources_.reserve(kSourceRoom);
}

AudioDevice::~AudioDevice() {
    Close();
    auto& live = LiveDevices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool AudioDevice::IsLive(const AudioDevice* device) {
    const auto& live = LiveDevices();
    return device && std::find(live.begin(), live.end(), device) != live.end();
}

bool AudioDevice::MakeContext(void* device, const int* attributes) {
    ALCcontext* ctx = alcCreateContext(static_cast<ALCdevice*>(device), attributes);
    if (!ctx) {
        alcCloseDevice(static_cast<ALCdevice*>(device));
        return false;
    }
    device_ = device;
    context_ = ctx;
    Use();
    // Positional sources are heard in full within 10 units and fade beyond.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListenerf(AL_GAIN, masterGain_);
    for (AudioSource* s : sources_) {
        alGenSources(1, &s->id_);
        s->SetLoop(s->loop_);
        s->SetPitch(s->pitch_);
        s->SetClip(s->clip_);
    }
    return true;
}

bool AudioDevice::OpenSpeakers() {
    Close();
    if (ALCdevice* dev = alcOpenDevice(nullptr)) {
        if (MakeContext(dev, nullptr)) {
            output_ = AudioOutput::Speakers;
            ALCint rate = 0;
            alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
            sampleRate_ = rate;
            return true;
        }
    }
    // No device here (no sound server, no card): the game goes on silent.
    Log::Info("Audio:: no output device opened; sound is mixed into memory and not heard");
    OpenMemory();
    return false;
}

bool AudioDevice::OpenMemory(int sampleRate) {
    Close();
    const Loopback& lb = LoopbackFunctions();
    if (!lb.open || !lb.render) return false;
    ALCdevice* dev = lb.open(nullptr);
    if (!dev) return false;
    if (!lb.supported(dev, sampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(dev);
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    if (!MakeContext(dev, attributes)) return false;
    output_ = AudioOutput::Memory;
    sampleRate_ = sampleRate;
    scratch_.assign(kScratchFrames, 0.0f);
    pendingSamples_ = 0;
    return true;
}

void AudioDevice::Close() {
    if (!context_) return;
    Use();
    for (AudioSource* s : sources_) {
        if (s->id_) alDeleteSources(1, &s->id_);
        s->id_ = 0;
    }
    for (AudioClip* c : clips_) {
        alDeleteBuffers(1, &c->buffer_);
        c->buffer_ = 0;
        c->bufferOwner_ = nullptr;
    }
    clips_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = device_ = nullptr;
    output_ = AudioOutput::None;
    sampleRate_ = 0;
}

void AudioDevice::Use() const {
    if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
}

void AudioDevice::SetMasterGain(float gain) {
    masterGain_ = std::clamp(gain, 0.0f, 1.0f);
    if (!context_) return;
    Use();
    alListenerf(AL_GAIN, masterGain_);
}

void AudioDevice::Add(AudioSource* source) {
    sources_.push_back(source);
    if (!context_) return;
    Use();
    alGenSources(1, &source->id_);
}

void AudioDevice::Remove(AudioSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
    if (!context_ || !source->id_) return;
    Use();
    alDeleteSources(1, &source->id_);
    source->id_ = 0;
}

unsigned AudioDevice::BufferFor(AudioClip& clip) {
    if (!context_ || clip.SampleCount() == 0) return 0;
    if (clip.buffer_ && clip.bufferOwner_ == this) return clip.buffer_;
    Use();
    alGenBuffers(1, &clip.buffer_);
    alBufferData(clip.buffer_, AL_FORMAT_MONO16, clip.samples_.data(),
                 static_cast<ALsizei>(clip.samples_.size() * sizeof(int16_t)), clip.sampleRate_);
    clip.bufferOwner_ = this;
    clips_.push_back(&clip);
    return clip.buffer_;
}

void AudioDevice::Forget(AudioClip& clip) {
    auto it = std::find(clips_.begin(), clips_.end(), &clip);
    if (it == clips_.end()) return;
    clips_.erase(it);
    if (!context_) return;
    Use();
    // A source still holding the buffer would keep it alive: release them first.
    for (AudioSource* s : sources_)
        if (s->clip_ == &clip) s->SetClip(nullptr);
    alDeleteBuffers(1, &clip.buffer_);
    clip.buffer_ = 0;
    clip.bufferOwner_ = nullptr;
}

void AudioDevice::SyncListener() {
    if (!listener_) return;
    const Transform& t = listener_->GetTransform();
    const glm::vec3 p = t.Position();
    const glm::vec3 forward = t.Rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 up = t.Rotation() * glm::vec3(0, 1, 0);
    // Our world is left-handed (+Z ahead); the mix is right-handed, so z flips.
    const float orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

size_t AudioDevice::PlayingCount() const {
    size_t n = 0;
    for (const AudioSource* s : sources_)
        if (s->IsPlaying()) ++n;
    return n;
}

void AudioDevice::Render(float* out, int frames) {
    if (output_ != AudioOutput::Memory) {
        std::fill(out, out + frames, 0.0f);
        return;
    }
    Use();
    LoopbackFunctions().render(static_cast<ALCdevice*>(device_), out, frames);
}

void AudioDevice::EndFrame(double unscaledSeconds) {
    if (!context_) return;
    Use();
    SyncListener();
    for (AudioSource* s : sources_) s->Sync();
    if (output_ != AudioOutput::Memory) return;
    pendingSamples_ += unscaledSeconds * sampleRate_;
    int due = static_cast<int>(std::floor(pendingSamples_));
    pendingSamples_ -= due;
    while (due > 0) {
        const int n = std::min(due, kScratchFrames);
        Render(scratch_.data(), n);
        if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + n);
        due -= n;
    }
}

}  // namespace engine
