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

void Clock::SetFixedDeltaTime(float d) {
    const float length = d < 1e-5f ? 1e-5f : d;
    if (length == fixedDeltaTime_) return;
    // The leftover lives as the gap between game time and fixed time; moving
    // fixed time rescales it. It stays below one step of the new length, and
    // the next step's time still comes after the last one's (it moves back
    // by less than the new step when the step grows).
    // NextFixedStep's tolerance can leave fixed time a hair past game time;
    // that is a step boundary, and scaled up it would cost the next step.
    const double leftover = std::max(time_ - fixedTime_, 0.0);
    fixedTime_ = time_ - leftover * (static_cast<double>(length) / static_cast<double>(fixedDeltaTime_));
    fixedDeltaTime_ = length;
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
