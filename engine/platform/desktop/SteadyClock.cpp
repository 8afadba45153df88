/*
 * Measures seconds on the steady clock, which system time changes do not affect, counting from the
 * first Platform() call, when the shared instance is built.
 */
#include <chrono>

#include "engine/platform/RealClock.h"

namespace engine {
namespace {

class SteadyClock final : public RealClock {
public:
    double Seconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

const RealClock& RealClock::Platform() {
    static const SteadyClock clock;
    return clock;
}

}  // namespace engine
