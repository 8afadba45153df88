#pragma once
#include <cstdint>

namespace Audio {

// The random numbers sounds draw (clip, pitch, volume, start sample) come
// from this stream of their own, not the game's: a run plays the same
// whether it is heard or not, and adding or tuning a sound never shifts the
// traffic or the obstacles of a seed. Deterministic for a seed.
class SoundRandom {
public:
    static void Seed(uint64_t seed);
    // Uniform in [min, max] (either order).
    static float Range(float min, float max);
    // Uniform in [min, max); an empty range gives min.
    static int Range(int min, int max);

private:
    static uint64_t Next();
    static inline uint64_t _state = 0x9e3779b97f4a7c15ull;
};

}  // namespace Audio
