#pragma once

namespace engine {

// The platform's monotonic clock: real seconds since the program started,
// which the windowed loop measures its frames with.
class RealClock {
public:
    virtual ~RealClock() = default;
    virtual double Seconds() const = 0;
    // The clock of the platform this program was built for.
    static const RealClock& Platform();
};

}  // namespace engine
