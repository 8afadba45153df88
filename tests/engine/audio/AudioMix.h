/*
 * Renders sound through an engine and measures the samples, so that tests can judge loudness and
 * pitch by number. SineClip supplies a known tone, RunAndCapture collects what a run of frames
 * renders, and the two measures read a stretch of it.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine::testing {

// Measures of a stretch of a rendered mix.
inline double Rms(const std::vector<float>& mix, size_t from, size_t to) {
    // An end past the mix is cut to its size, and an empty stretch gives 0 instead of a division
    // by zero.
    to = std::min(to, mix.size());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(mix[i]) * mix[i];
    return std::sqrt(sum / double(to - from));
}

inline int UpwardCrossings(const std::vector<float>& mix, size_t from, size_t to) {
    // A crossing needs a negative sample followed by one at or above 0, so a tone that starts at
    // exactly 0 does not count its first rise.
    int n = 0;
    for (size_t i = from + 1; i < std::min(to, mix.size()); ++i)
        if (mix[i - 1] < 0 && mix[i] >= 0) ++n;
    return n;
}

// A steady sine (amplitude 0.5) of the given length.
inline std::vector<int16_t> SineSamples(double hz, double seconds, int rate = 44100) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(std::lround(16383 * std::sin(2 * 3.14159265358979 * hz * double(i) / rate)));
    return s;
}
inline AudioClip SineClip(double hz, double seconds, int rate = 44100) { return AudioClip(SineSamples(hz, seconds, rate), rate); }

// Runs frames of 1/60 s and returns the samples they rendered.
inline std::vector<float> RunAndCapture(Engine& e, int frames) {
    // Cleared first, so the result holds only what these frames render.
    e.Audio().ClearCapture();
    e.Audio().SetCapture(true);
    for (int i = 0; i < frames; ++i) e.RunFrame(1.0 / 60.0);
    e.Audio().SetCapture(false);
    return e.Audio().Captured();
}

}  // namespace engine::testing
