#pragma once

namespace Cars {

// The part of a car that drives it as traffic along its lane. It lives with
// the road, which owns the lanes; the car calls it through this interface.
class ITrafficDriver {
public:
    // The car left its pool, was put into service, or goes back.
    virtual void OnCarCommission() = 0;
    virtual void OnCarInit() = 0;
    virtual void OnCarDecommission(bool bForce) = 0;
    // The player took the car over: it leaves its lane's chain.
    virtual void OnPlayerAttached() = 0;
    // The player jumped off and the car stands still where it is: it takes
    // its place in the chain of the lane it stands on.
    virtual void OnPlayerLeft() = 0;
    // Once per physics step while nobody rides the car: sets its desired
    // vector and keeps its place among the lanes.
    virtual void Drive(float dt) = 0;
    // Once per rendered frame, after the frame's updates.
    virtual void OnFrameEnd() = 0;

protected:
    ~ITrafficDriver() = default;
};

}  // namespace Cars
