#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {

// Decoded sound: mono 16-bit PCM at its own sample rate. A content file names
// a WAV file by `_file`, looked up in the sound folder (the generated clips
// of the build); clips made in code hold their samples directly. The device
// that plays it uploads the samples once, on first use.
class AudioClip final : public Asset {
public:
    std::string _file;

    AudioClip() = default;
    AudioClip(std::vector<int16_t> samples, int sampleRate);
    ~AudioClip() override;

    const std::vector<int16_t>& Samples() const { return samples_; }
    int SampleCount() const { return static_cast<int>(samples_.size()); }
    int Frequency() const { return sampleRate_; }
    float Length() const { return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / sampleRate_ : 0.0f; }

    // Reads `_file` from the sound folder. A missing or unreadable file is a
    // content error naming the file.
    void OnLoaded() override;

    // Parses a mono or stereo (mixed down) 16-bit PCM WAV; false on anything else.
    static bool ReadWav(const std::string& path, std::vector<int16_t>& samples, int& sampleRate);
    static bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);

    // Where clips named by content are read from: $LR_SOUND_DIR when set,
    // else the folder "sounds" beside the running program (the build folder,
    // where the synthesis tool writes them).
    static std::string SoundFolder();
    static void SetSoundFolder(std::string folder);

    // The device's buffer for these samples (0: not uploaded).
    unsigned DeviceBuffer() const { return buffer_; }

private:
    friend class AudioDevice;
    std::vector<int16_t> samples_;
    int sampleRate_ = 0;
    unsigned buffer_ = 0;
    const void* bufferOwner_ = nullptr;  // the device that made buffer_
};

}  // namespace engine
