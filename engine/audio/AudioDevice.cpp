/*
 * Plays the game's audio sources through OpenAL, either on the system's output or on a loopback
 * device that renders into memory. Both ways of opening end in MakeContext, and Close undoes them.
 * Clips get one buffer each on first use, and voices (OpenAL sources) move between the audio
 * sources and an idle list, where they stay bound to their clip for quick reuse. EndFrame passes
 * on the listener and source state, then renders the samples due when mixing into memory. OpenAL
 * acts on the current context, so Use comes before the calls that need it.
 */
#include "engine/audio/AudioDevice.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define LR_AUDIO_LOOPBACK 1  // the memory mix (a browser's OpenAL has none)
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Devices alive now: a clip or source outliving its device must not call into it.
std::vector<const AudioDevice*>& LiveDevices() {
    // A local static is built on first call, so it exists even for a device constructed during
    // static initialization.
    static std::vector<const AudioDevice*> live;
    return live;
}

// Scratch length of the memory mix: a frame longer than this renders in pieces.
constexpr int kScratchFrames = 2048;
// Sources and voices the lists hold without growing (the mix's own limit).
constexpr size_t kSourceRoom = 256;

// Counts the processor time of the calling thread alone, so time spent waiting is left out. 1 s
// and 500000000 ns give 1500 ms.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

#ifdef LR_AUDIO_LOOPBACK
struct Loopback {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

// Extension functions have to be looked up at run time. This happens once, and the pointers stay
// null where the extension is absent, which OpenMemory checks before using them.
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
#endif

// Trying the system's outputs makes the sound libraries print their failures
// (no server, no card) straight to stderr. Having no sound is not an error
// for the game, so they are kept out of the program's output while trying.
class QuietStderr {
public:
    // Keeps a duplicate of stderr to restore later. The descriptor of /dev/null can be closed at
    // once because dup2 has made its own copy.
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    // A negative saved_ means stderr was never redirected, so there is nothing to restore. The
    // redirection covers the whole process, other threads included, so an object of this class
    // should live only briefly.
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    // A copy would restore and close the same descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

}  // namespace

AudioDevice::AudioDevice() {
    LiveDevices().push_back(this);
    sources_.reserve(kSourceRoom);
    idle_.reserve(kSourceRoom);
}

AudioDevice::~AudioDevice() {
    Close();
    auto& live = LiveDevices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Compares addresses without following the pointer, so it can be asked about a device that has
// been destroyed.
bool AudioDevice::IsLive(const AudioDevice* device) {
    const auto& live = LiveDevices();
    return device && std::find(live.begin(), live.end(), device) != live.end();
}

// Takes over the device: on failure it is closed here, so callers must not close it again.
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
    // Sources stay listed while the device is closed, with no voice. Each is given its clip again
    // now that there is a context to make voices in.
    for (AudioSource* s : sources_) s->SetClip(s->clip_);
    return true;
}

// True means audible output. False can still leave the memory mix running, so output_ tells which
// of the two is active.
bool AudioDevice::OpenSpeakers() {
    Close();
    ALCdevice* dev = nullptr;
    {
        QuietStderr quiet;
        dev = alcOpenDevice(nullptr);
    }
    if (dev) {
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

// Closes the current output first, so a failed call does not bring the earlier one back.
bool AudioDevice::OpenMemory(int sampleRate) {
    Close();
#ifndef LR_AUDIO_LOOPBACK
    (void)sampleRate;
    return false;
#else
    const Loopback& lb = LoopbackFunctions();
    if (!lb.open || !lb.render) return false;
    ALCdevice* dev = lb.open(nullptr);
    if (!dev) return false;
    if (!lb.supported(dev, sampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(dev);
        return false;
    }
    // Key and value pairs ended by a 0. One float channel matches Render, whose buffer holds one
    // float per frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    if (!MakeContext(dev, attributes)) return false;
    output_ = AudioOutput::Memory;
    sampleRate_ = sampleRate;
    scratch_.assign(kScratchFrames, 0.0f);
    pendingSamples_ = 0;
    return true;
#endif
}

// Voices go before buffers because OpenAL refuses to delete a buffer that a source still holds.
// Likewise the context is released before it is destroyed, and destroyed before its device closes.
// A second call returns at once.
void AudioDevice::Close() {
    if (!context_) return;
    Use();
    for (AudioSource* s : sources_) {
        if (s->id_) alDeleteSources(1, &s->id_);
        s->id_ = 0;
    }
    for (IdleVoice& v : idle_) alDeleteSources(1, &v.voice);
    idle_.clear();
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

// The current context is shared by the whole process, and several devices can be alive, so another
// one may have been current last.
void AudioDevice::Use() const {
    if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
}

// The gain is remembered even while closed, and MakeContext applies it on opening.
void AudioDevice::SetMasterGain(float gain) {
    masterGain_ = std::clamp(gain, 0.0f, 1.0f);
    if (!context_) return;
    Use();
    alListenerf(AL_GAIN, masterGain_);
}

void AudioDevice::Add(AudioSource* source) { sources_.push_back(source); }

// The voice is not deleted but goes to the idle list under the source's clip, and the id is
// cleared so that the source no longer refers to it.
void AudioDevice::Remove(AudioSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
    if (source->id_ && source->clip_) ReleaseVoice(*source->clip_, source->id_);
    source->id_ = 0;
}

// Tries an idle voice of the same clip first, then a new voice, then one taken from another clip.
// 0 means there is none: no context, a clip without samples, or no voice left.
unsigned AudioDevice::AcquireVoice(AudioClip& clip) {
    if (!context_) return 0;
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return 0;
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it)
        if (it->clip == &clip) {
            const unsigned voice = it->voice;
            // A reverse iterator's base is one element further on, so it is advanced first. For
            // the last of three voices this gives index 2.
            idle_.erase(std::next(it).base());
            return voice;
        }
    Use();
    // Clears any earlier error, so that the check below reports on alGenSources alone.
    alGetError();
    unsigned voice = 0;
    alGenSources(1, &voice);
    if (alGetError() != AL_NO_ERROR) {
        // Out of voices: take an idle one from another clip and rebind it.
        if (idle_.empty()) return 0;
        // Released voices are added at the back, so the front one has been idle longest. It is not
        // playing, which matters because OpenAL does not let a playing source change its buffer.
        voice = idle_.front().voice;
        idle_.erase(idle_.begin());
    }
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    return voice;
}

// Tops up the clip's idle voices to the number asked for, without counting those in use: asked for
// 4 with 1 idle, it makes 3. Running out of voices ends it early with fewer.
void AudioDevice::Prepare(AudioClip& clip, int voices) {
    if (!context_ || !BufferFor(clip)) return;
    int have = 0;
    for (const IdleVoice& v : idle_) have += v.clip == &clip;
    Use();
    for (; have < voices; ++have) {
        alGetError();
        unsigned voice = 0;
        alGenSources(1, &voice);
        if (alGetError() != AL_NO_ERROR) return;
        alSourcei(voice, AL_BUFFER, static_cast<ALint>(clip.buffer_));
        idle_.push_back({&clip, voice});
    }
}

// The voice keeps its buffer, so AcquireVoice can hand it out for the same clip without binding
// again. The caller must stop using the id.
void AudioDevice::ReleaseVoice(AudioClip& clip, unsigned voice) {
    if (!context_ || !voice) return;
    Use();
    alSourceStop(voice);
    idle_.push_back({&clip, voice});
}

unsigned AudioDevice::BufferFor(AudioClip& clip) {
    if (!context_ || clip.SampleCount() == 0) return 0;
    // A buffer's number means something only to the device that made it, so one from another
    // device is not reused here.
    if (clip.buffer_ && clip.bufferOwner_ == this) return clip.buffer_;
    Use();
    alGenBuffers(1, &clip.buffer_);
    alBufferData(clip.buffer_, AL_FORMAT_MONO16, clip.samples_.data(),
                 static_cast<ALsizei>(clip.samples_.size() * sizeof(int16_t)), clip.sampleRate_);
    clip.bufferOwner_ = this;
    // Close and Forget find the buffers to delete through this list.
    clips_.push_back(&clip);
    return clip.buffer_;
}

// Does nothing for a clip this device never uploaded. The idle list is searched after the sources
// have dropped the clip, so a voice handed back in that step is deleted too.
void AudioDevice::Forget(AudioClip& clip) {
    auto it = std::find(clips_.begin(), clips_.end(), &clip);
    if (it == clips_.end()) return;
    clips_.erase(it);
    if (!context_) return;
    Use();
    // Voices still holding the buffer would keep it alive: let them go first.
    for (AudioSource* s : sources_)
        if (s->clip_ == &clip) s->SetClip(nullptr);
    for (auto it = idle_.begin(); it != idle_.end();)
        if (it->clip == &clip) {
            alDeleteSources(1, &it->voice);
            it = idle_.erase(it);
        } else {
            ++it;
        }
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
    // Looking along our +Z, forward (0, 0, 1) becomes (0, 0, -1), which is straight ahead in
    // OpenAL. The position flips the same way, so directions and distances stay consistent.
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

size_t AudioDevice::PlayingCount() const {
    size_t n = 0;
    for (const AudioSource* s : sources_)
        if (s->IsPlaying()) ++n;
    return n;
}

// Fills the buffer with silence unless the memory mix is open.
void AudioDevice::Render(float* out, int frames) {
    if (output_ != AudioOutput::Memory) {
        std::fill(out, out + frames, 0.0f);
        return;
    }
#ifdef LR_AUDIO_LOOPBACK
    Use();
    LoopbackFunctions().render(static_cast<ALCdevice*>(device_), out, frames);
#endif
}

void AudioDevice::EndFrame(double unscaledSeconds) {
    if (!context_) return;
    Use();
    SyncListener();
    // The sources and listener are brought up to date before rendering, so this frame's samples
    // already reflect them.
    for (AudioSource* s : sources_) s->Sync();
    if (output_ != AudioOutput::Memory) return;
    // Carries the fraction of a sample to the next frame, so the mix does not drift from game
    // time. At 48000 Hz, a frame of 0.0166 s is 796.8 samples: 796 are rendered and 0.8 stays. The
    // next such frame reaches 797.6 and renders 797.
    pendingSamples_ += unscaledSeconds * sampleRate_;
    int due = static_cast<int>(std::floor(pendingSamples_));
    pendingSamples_ -= due;
    const double t0 = timeMix_ ? ThreadCpuMs() : 0;
    while (due > 0) {
        // 5000 samples due are rendered as 2048, 2048 and 904.
        const int n = std::min(due, kScratchFrames);
        Render(scratch_.data(), n);
        if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + n);
        due -= n;
    }
    if (timeMix_) mixCpuMs_ += ThreadCpuMs() - t0;
}

}  // namespace engine
