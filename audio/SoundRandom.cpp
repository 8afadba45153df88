/*
 * Advances one shared 64-bit state per draw and maps the mixed bits to a float or an int range.
 */
#include "audio/SoundRandom.h"

#include <algorithm>

namespace Audio {

void SoundRandom::Seed(uint64_t seed) { _state = seed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull; }

// splitmix64: one multiply-xorshift step per number, good enough for sounds.
uint64_t SoundRandom::Next() {
    // Relies on unsigned arithmetic wrapping around on overflow.
    uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

float SoundRandom::Range(float min, float max) {
    const float lo = std::min(min, max), hi = std::max(min, max);
    // The top 24 bits fit a float exactly, so u can reach both 0 and 1.
    const float u = static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);  // [0, 1]
    return lo + (hi - lo) * u;
}

int SoundRandom::Range(int min, int max) {
    // Returns before drawing, so an empty range leaves the stream where it was and the modulo
    // below is not by zero.
    if (max <= min) return min;
    return min + static_cast<int>(Next() % static_cast<uint64_t>(max - min));
}

}  // namespace Audio
