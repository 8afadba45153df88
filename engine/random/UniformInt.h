#pragma once
#include <cstdint>

namespace engine {

// A uniform integer in the closed range [min, max] (min for an empty one)
// from a generator of whole 32-bit words, such as std::mt19937. The standard
// library's distributions leave their method to each library, so the same
// seeded generator gives other numbers in a build on another library (the
// browser build's draws differed from the desktop's); a draw that must replay
// on every platform goes through here. Multiply and shift: the word times the
// span, its high half is the draw; the few words that would favour some
// values (low half below 2^32 mod span) are drawn again.
template <class Generator>
int UniformInt(Generator& g, int min, int max) {
    static_assert(Generator::min() == 0 && Generator::max() == 0xffffffffu, "needs whole 32-bit words");
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    if (span > 0xffffffffu) return static_cast<int>(static_cast<int64_t>(min) + static_cast<uint32_t>(g()));
    const uint32_t span32 = static_cast<uint32_t>(span);
    uint64_t product = static_cast<uint64_t>(static_cast<uint32_t>(g())) * span32;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < span32) {
        const uint32_t threshold = static_cast<uint32_t>(0u - span32) % span32;
        while (low < threshold) {
            product = static_cast<uint64_t>(static_cast<uint32_t>(g())) * span32;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 32));
}

}  // namespace engine
