#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double unscaledSeconds, double realSeconds) {
    ++frameCount_;
    const double clamped = std::min<double>(std::max(unscaledSeconds, 0.0), maximumDeltaTime_);
    unscaledDeltaTime_ = static_cast<float>(clamped);
    deltaTime_ = static_cast<float>(clamped * timeScale_);
    unscaledTime_ += clamped;
    time_ += static_cast<double>(deltaTime_);
    realtime_ = realSeconds;
}

bool Clock::NextFixedStep() {
    // A small tolerance keeps 0.02 steps from drifting a step behind 1/60
    // frames through rounding.
    if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-9) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = true;
    return true;
}

}  // namespace engine
