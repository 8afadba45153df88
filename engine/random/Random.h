#pragma once
#include <cstdint>

namespace engine {

// The one global random source. Deterministic for a seed: the same seed and
// the same calls give the same numbers on every machine.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Uniform in the closed range [min, max] (either order).
    static float Range(float min, float max);
    // Uniform in the half-open range [min, max); an empty range gives min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float Value();
    static uint32_t NextUInt();

    // Where the source stands: taken and put back, it makes the same numbers again.
    struct State {
        uint64_t state = 0, inc = 0, seed = 0;
    };
    static State GetState();
    static void SetState(const State& s);
};

}  // namespace engine
