#pragma once

namespace Cars {

// Something on the road the player's car can run into. Obstacles implement
// it so the car can tell what it hit without knowing the road's types.
class ICarObstacle {
public:
    // Told when the player's car runs into it. True when it breaks (and has
    // already hidden itself): the ride goes on. False when it stops the car.
    virtual bool BreakOnCarHit() = 0;

protected:
    ~ICarObstacle() = default;
};

}  // namespace Cars
