/*
 * Loads, stores and writes 16-bit PCM sound for the audio device. Content clips resolve their file
 * name against the sound folder, parse the WAV into mono samples and, when an engine is running,
 * ask its device to prepare voices. The device keeps its buffer id in the clip, so a dying clip
 * has to tell that device to let go of it.
 */
#include "engine/audio/AudioClip.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Asset<AudioClip>("AudioClip").Field("_file", &AudioClip::_file));

namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

// WAV numbers are little-endian: bytes 44 AC 00 00 (hex) read as 44100. The top byte is widened to
// unsigned first, because shifting it as an int could run into the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::ostream& o, uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    o.write(b, 4);
}
void Put16(std::ostream& o, uint16_t v) {
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    o.write(b, 2);
}

}  // namespace

AudioClip::AudioClip(std::vector<int16_t> samples, int sampleRate)
    : samples_(std::move(samples)), sampleRate_(sampleRate) {}

AudioClip::~AudioClip() {
    // The device may have been destroyed before the clip, so IsLive looks the pointer up in the
    // list of living devices before it is used.
    auto* owner = static_cast<const AudioDevice*>(bufferOwner_);
    if (buffer_ && AudioDevice::IsLive(owner)) const_cast<AudioDevice*>(owner)->Forget(*this);
}

std::string AudioClip::SoundFolder() {
    // The override set in code wins over the environment variable, and both are passed over when
    // empty.
    if (!FolderOverride().empty()) return FolderOverride();
    if (const char* env = std::getenv("LR_SOUND_DIR"); env && *env) return env;
#ifdef __EMSCRIPTEN__
    return "/sounds";  // packed with the content at the file system's root
#endif
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the program's own path can't be read, the folder is taken relative to the working
    // directory.
    return ec ? std::string("sounds") : (exe.parent_path() / "sounds").string();
}

void AudioClip::SetSoundFolder(std::string folder) { FolderOverride() = std::move(folder); }

void AudioClip::OnLoaded() {
    if (_file.empty()) throw ContentError(Path() + ": an AudioClip needs _file");
    const std::string path = SoundFolder() + "/" + _file;
    if (!ReadWav(path, samples_, sampleRate_))
        throw ContentError(Path() + ": cannot read the sound " + path + " (the build makes it)");
    // Done at load so that the upload and the making of voices don't fall on the first play. With
    // the device still closed, Prepare does nothing.
    if (Engine::HasCurrent()) Engine::Current().Audio().Prepare(*this);
}

// Walks the RIFF chunks after the 12-byte header, skipping unknown ones, and finishes at the first
// data chunk. The format chunk has to come before it, since the zero defaults fail the check
// there. The outputs are left alone unless the file is accepted.
bool AudioClip::ReadWav(const std::string& path, std::vector<int16_t>& samples, int& sampleRate) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0, rate = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const uint32_t size = U32(chunk + 4);
        // The loop condition keeps this subtraction from going below zero, and comparing with the
        // bytes left avoids an overflowing sum.
        if (size > bytes.size() - at - 8) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            if (U16(chunk + 8) != 1) return false;  // PCM only
            channels = U16(chunk + 10);
            rate = static_cast<int>(U32(chunk + 12));
            bits = U16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (bits != 16 || channels < 1 || channels > 2 || rate <= 0) return false;
            // Bytes short of a whole frame are dropped: 10 bytes of stereo make 2 frames.
            const size_t frames = size / (2u * channels);
            samples.resize(frames);
            const unsigned char* p = chunk + 8;
            for (size_t i = 0; i < frames; ++i) {
                int sum = 0;
                for (int c = 0; c < channels; ++c) sum += static_cast<int16_t>(U16(p + 2 * (i * channels + c)));
                // The mean of the channels always fits 16 bits: 1000 and -200 give 400.
                samples[i] = static_cast<int16_t>(sum / channels);
            }
            sampleRate = rate;
            return true;
        }
        // Chunks are padded to an even length, so one of 5 bytes advances by 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

bool AudioClip::WriteWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    std::ofstream o(path, std::ios::binary);
    if (!o) return false;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    o.write("RIFF", 4);
    // 36 is "WAVE" (4), the format chunk (24) and the data chunk's header (8); 100 samples give
    // 236.
    Put32(o, 36 + data);
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    Put16(o, 1);  // PCM
    Put16(o, 1);  // mono
    Put32(o, static_cast<uint32_t>(sampleRate));
    // Bytes per second, then below it bytes per frame and bits per sample, all for one 16-bit
    // channel.
    Put32(o, static_cast<uint32_t>(sampleRate * 2));
    Put16(o, 2);
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, data);
    for (int16_t s : samples) Put16(o, static_cast<uint16_t>(s));
    return static_cast<bool>(o);
}

}  // namespace engine
