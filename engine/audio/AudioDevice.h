#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class Transform;

enum class AudioOutput {
    None,      // nothing open: sources keep their settings and never play
    Speakers,  // the system's default output device
    Memory,    // mixed into memory at the frame's pace (headless runs, tests)
};

// The engine's one audio device. It is made closed; the program opens the
// speakers (windowed) or a memory mix (headless), and tests open the memory
// mix to measure what would be heard. Opening the speakers falls back to
// the memory mix when no device opens, so the game never fails over sound,
// and the memory mix opens no device at all. A memory mix renders, at the
// end of each frame, as many samples as the frame lasted (unscaled), so its
// sources advance in step with the game.
class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True when the speakers opened; otherwise the memory mix is open (or,
    // without the loopback extension, nothing).
    bool OpenSpeakers();
    // A mono float mix at this rate. False (and None) when it cannot be made.
    bool OpenMemory(int sampleRate = 44100);
    void Close();
    AudioOutput Output() const { return output_; }
    int SampleRate() const { return sampleRate_; }

    // Scales everything heard (the sound switch and window focus), 0..1.
    void SetMasterGain(float gain);
    float MasterGain() const { return masterGain_; }

    // Memory mix only: keep every sample the frames render (tests).
    void SetCapture(bool capture) { capture_ = capture; }
    const std::vector<float>& Captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }
    // Memory mix only: renders the next `frames` samples into out (silence
    // when another output is open).
    void Render(float* out, int frames);
    // Memory mix only: while on, the thread CPU time the end of frame spends
    // rendering samples is added up (the benchmark keeps it apart from the
    // frame's: on a device the mixer renders on its own thread).
    void SetTimeMix(bool on) { timeMix_ = on; }
    double MixCpuMs() const { return mixCpuMs_; }

    // End of frame: sources' gains and positions, the listener, and for a
    // memory mix this frame's samples.
    void EndFrame(double unscaledSeconds);

    // Uploads the clip and readies a few idle voices for it, so its first
    // plays during a run neither upload nor make voices (clips loaded from
    // content are prepared as they load). Nothing while closed. Four: quick
    // hooks, landings and crashes overlap their own sounds up to four deep.
    void Prepare(AudioClip& clip, int voices = 4);

    size_t SourceCount() const { return sources_.size(); }
    // Voices made and idle now (each holds its clip).
    size_t IdleVoiceCount() const { return idle_.size(); }
    // Sources playing now.
    size_t PlayingCount() const;

private:
    friend class AudioSource;
    friend class AudioListener;
    friend class AudioClip;

    bool MakeContext(void* device, const int* attributes);
    void Use() const;  // makes this device's context current
    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    // A voice (a source of the mix) holding the clip: an idle one that held
    // it before, else a new one. Changing a voice's clip allocates inside the
    // mixing library, so voices stay with their clip and a warm game only
    // reuses them. 0 when the mix has no voice left.
    unsigned AcquireVoice(AudioClip& clip);
    // Stops the voice and keeps it idle for its clip.
    void ReleaseVoice(AudioClip& clip, unsigned voice);
    unsigned BufferFor(AudioClip& clip);
    void Forget(AudioClip& clip);
    void SetListener(AudioListener* listener) { listener_ = listener; }
    void DropListener(AudioListener* listener) {
        if (listener_ == listener) listener_ = nullptr;
    }
    void SyncListener();
    static bool IsLive(const AudioDevice* device);

    AudioOutput output_ = AudioOutput::None;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    int sampleRate_ = 0;
    float masterGain_ = 1;
    double pendingSamples_ = 0;  // fractional samples carried between frames
    bool capture_ = false;
    bool timeMix_ = false;
    double mixCpuMs_ = 0;
    std::vector<float> captured_;
    std::vector<float> scratch_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioClip*> clips_;  // clips with a buffer on this device
    struct IdleVoice {
        const AudioClip* clip;
        unsigned voice;
    };
    std::vector<IdleVoice> idle_;
    AudioListener* listener_ = nullptr;
};

}  // namespace engine
