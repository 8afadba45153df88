#pragma once
#include <cstdint>

namespace Utility {

// The scene's shared layer masks (bit n = layer n), published by MaskUtils at
// its creation.
struct Masks {
    static inline uint32_t Car = 0;
    static inline uint32_t CarPlusObstacle = 0;
    static inline uint32_t GroundMask = 0;

    static constexpr bool Contains(uint32_t mask, int layer) { return (mask >> (layer & 31)) & 1u; }
};

}  // namespace Utility
