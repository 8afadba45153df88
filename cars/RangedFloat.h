#pragma once

namespace Data {

// A min-max pair; the range limits only bound the editing slider.
struct RangedFloat {
    float MinValue = 0;
    float MaxValue = 0;
    float _rangeMin = 0;
    float _rangeMax = 1;

    RangedFloat() = default;
    RangedFloat(float min, float max, float rangeMin, float rangeMax)
        : MinValue(min), MaxValue(max), _rangeMin(rangeMin), _rangeMax(rangeMax) {}
};

}  // namespace Data
