#include "engine/random/Random.h"

namespace engine {
namespace {

// PCG32 (permuted congruential generator): small, fast, good quality, and
// fully defined by its seed, so runs replay identically everywhere.
struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;
    uint64_t seed = 0;
    uint32_t Next() {
        const uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

Pcg32& Source() {
    static Pcg32 pcg;
    return pcg;
}

}  // namespace

void Random::Seed(uint64_t seed) {
    Pcg32& p = Source();
    p.seed = seed;
    p.state = 0;
    p.inc = (0x5851f42d4c957f2dULL << 1u) | 1u;
    p.Next();
    p.state += seed;
    p.Next();
}

uint64_t Random::CurrentSeed() { return Source().seed; }

Random::State Random::GetState() {
    const Pcg32& p = Source();
    return {p.state, p.inc, p.seed};
}

void Random::SetState(const State& s) {
    Pcg32& p = Source();
    p.state = s.state;
    p.inc = s.inc;
    p.seed = s.seed;
}

uint32_t Random::NextUInt() { return Source().Next(); }

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 are reachable.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling removes the modulo bias.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    uint32_t r;
    do r = NextUInt();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

}  // namespace engine
