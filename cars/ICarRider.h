#pragma once

namespace Cars {

// What a car needs of the character riding it: the steering input, the
// speed factor of a ridden car, and the jump off when the car crashes.
class ICarRider {
public:
    // -1 (left) to 1 (right).
    virtual float HorizontalInput() const = 0;
    // Factor on the car's cruise speed while it is ridden.
    virtual float SpeedCarWithPlayer() const = 0;
    // The one entry point of a jump; forced on a crash.
    virtual void DoJump(bool forced) = 0;
    virtual void SetTapHeld(bool held) = 0;

protected:
    ~ICarRider() = default;
};

}  // namespace Cars
