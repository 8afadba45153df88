#include <emscripten/emscripten.h>

#include "engine/platform/RealClock.h"

namespace engine {
namespace {

// The page's high-resolution clock (milliseconds since the page loaded).
class BrowserClock final : public RealClock {
public:
    double Seconds() const override { return (emscripten_get_now() - start_) / 1000.0; }

private:
    double start_ = emscripten_get_now();
};

}  // namespace

const RealClock& RealClock::Platform() {
    static const BrowserClock clock;
    return clock;
}

}  // namespace engine
