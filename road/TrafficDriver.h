#pragma once
#include "cars/ITrafficDriver.h"
#include "engine/scene/Component.h"

namespace Cars {
class CarController;
}

namespace Levels {

class LaneHolder;
class RoadLane;

// Drives a car as traffic: follows its lane holder's X, keeps its distance
// to the object ahead, queues, stops, and changes lanes (left before right)
// when something slower blocks it. Runs at most once per rendered frame and
// not at all during slow motion; the lane holder's own update runs every
// physics step. The lane holder adds it to every car it holds.
class TrafficDriver final : public engine::Component, public Cars::ITrafficDriver {
public:
    // The driver and lane holder of a car on the road; none for a car without.
    static TrafficDriver* Of(const Cars::CarController& car);
    static LaneHolder* HolderOf(const Cars::CarController& car);

    // Puts a car taken from its pool into service, on the lane when given
    // (grabbed by force) or on no lane (the player's first car).
    void Init(RoadLane* lane);
    LaneHolder* Holder() const { return m_Holder; }

    // The traffic logic of one step: the car's desired vector (public for tests).
    void DoAILogic(float dt);
    float ManeuveringDelay() const { return m_ManeuveringDelay; }
    float DistanceToNext() const { return m_DistanceToNext; }
    bool CloseWarning() const { return m_CloseWarning; }
    bool CloseDanger() const { return m_CloseDanger; }

    // The car's calls.
    void OnCarCommission() override;
    void OnCarInit() override;
    void OnCarDecommission(bool bForce) override;
    void OnPlayerAttached() override;
    void OnPlayerLeft() override;
    void Drive(float dt) override;
    void OnFrameEnd() override { m_AICheckDone = false; }

protected:
    void Awake() override;

private:
    Cars::CarController* m_Car = nullptr;
    LaneHolder* m_Holder = nullptr;
    bool m_AICheckDone = false;
    float m_ManeuveringDelay = 0;
    float m_DistanceToNext = 0;
    float m_DistanceDelta = 0;
    float m_NxtSpd = 0;
    float m_NxtMaxSpd = 0;
    bool m_CloseWarning = false;
    bool m_CloseDanger = false;
    float m_ManeuverLength = 0;
};

}  // namespace Levels
