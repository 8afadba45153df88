#include "road/TrafficDriver.h"

#include <algorithm>
#include <cmath>

#include "cars/CarController.h"
#include "cars/CarMotion.h"
#include "engine/Engine.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneObject.h"
#include "road/LaneHolder.h"

namespace Levels {

namespace {
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
// tan 30°: the steepest a lane change turns (the left and right angles).
constexpr float kLaneChangeSlope = 0.57735027f;

// A car in the middle of a lane change moves across no faster than its
// forward speed allows at the lane-change angle. One that brakes to a stop
// halfway holds where it is instead of sliding sideways, turned across both
// lanes with its tail in the next one.
void HoldLaneChange(glm::vec3& desired, const LaneHolder& holder) {
    if (holder.OnLane()) return;
    const float most = std::fabs(desired.z) * kLaneChangeSlope;
    desired.x = std::clamp(desired.x, -most, most);
}
}  // namespace

TrafficDriver* TrafficDriver::Of(const Cars::CarController& car) {
    return dynamic_cast<TrafficDriver*>(car.TrafficDriver());
}

LaneHolder* TrafficDriver::HolderOf(const Cars::CarController& car) {
    const TrafficDriver* driver = Of(car);
    return driver ? driver->m_Holder : nullptr;
}

void TrafficDriver::Awake() {
    m_Car = GetSceneObject().GetComponent<Cars::CarController>();
    m_Holder = GetSceneObject().GetComponent<LaneHolder>();
    if (m_Car) m_Car->SetTrafficDriver(this);
}

void TrafficDriver::Init(RoadLane* lane) {
    if (lane && m_Holder) m_Holder->GrabLane(lane, true);
    if (m_Car) m_Car->Init();
}

void TrafficDriver::OnCarCommission() {
    if (m_Holder) m_Holder->DoReset();
}

void TrafficDriver::OnCarInit() {
    const float t = m_Car->m_MinManeuveringRetryTime;
    m_ManeuveringDelay = engine::Random::Range(t, 2.0f * t);
    m_ManeuverLength = 0;  // a reused car starts no lane change of its last life
}

void TrafficDriver::OnCarDecommission(bool bForce) {
    if (!m_Holder) return;
    if (bForce) m_Holder->DoReset();
    else m_Holder->DoUnlink();
}

void TrafficDriver::OnPlayerAttached() {
    if (m_Holder) m_Holder->DoUnlink();
}

void TrafficDriver::OnPlayerLeft() {
    if (m_Holder) m_Holder->StandInPlace();
}

void TrafficDriver::Drive(float dt) {
    DoAILogic(dt);
    if (m_Holder) m_Holder->OnSystemFixedUpdate(dt);
}

void TrafficDriver::DoAILogic(float dt) {
    if (GetEngine().GetClock().TimeScale() < 1.0f) return;  // frozen during slow motion
    if (m_AICheckDone) return;                               // once per rendered frame
    m_AICheckDone = true;

    Cars::CarController& car = *m_Car;
    Cars::CarMotion& motion = car.Motion();
    const float carSpeed = car._carSpeed;
    glm::vec3 desired(0.0f);
    LaneHolder* holder = m_Holder;
    if (!holder) {
        desired.z = carSpeed;
        motion.SetDesiredDirection(desired);
        return;
    }
    m_NxtMaxSpd = holder->GetNextMaxSpeed();
    // Gaps run from car position to car position, so they hold the car's own
    // depth; behind something longer than itself (a bus) a car also counts
    // the half of the difference that reaches back toward it, or it keeps a
    // body length less room than behind a car of its own size.
    const float ownDepth = car.CarBounds().Size().z;
    const float extra = ownDepth * (m_NxtMaxSpd > 0 ? 1.0f : 2.0f) +
                        std::max(0.0f, holder->GetNextDepth() - ownDepth) * 0.5f;
    const float detect = car._forwardDetectionDistance + extra;
    const float minDist = car._forwardMinDistance + extra;

    const float dist = holder->GetDistanceToNext();
    m_DistanceDelta = dist - m_DistanceToNext;
    m_DistanceToNext = dist;
    m_NxtSpd = holder->GetNextSpeed();

    m_CloseWarning = dist <= detect;
    m_CloseDanger = dist <= minDist || holder->GetDeadEndDistance() <= detect;

    const float carX = car.Position().x;
    // Free road: nothing close, or close but not closing in.
    if (!((m_CloseWarning && m_DistanceDelta < 0) || m_CloseDanger)) {
        desired.x = holder->XPosition() - carX;
        desired.z = m_CloseWarning ? m_NxtMaxSpd : carSpeed;
        HoldLaneChange(desired, *holder);
        motion.SetDesiredDirection(desired);
        return;
    }
    // Blocked: try a lane change, left before right.
    const float retry = car.m_MinManeuveringRetryTime;
    if (m_ManeuveringDelay > 0) m_ManeuveringDelay -= dt;
    if (m_ManeuveringDelay <= 0 && m_NxtMaxSpd < carSpeed) {
        m_ManeuveringDelay = engine::Random::Range(retry, 2.0f * retry);
        const glm::quat* turn = nullptr;
        if (holder->OnLane() && !holder->IsNextManeuvering()) {
            if (holder->LeftLaneFree()) {
                holder->GrabLeftLane();
                turn = &Cars::CarMotion::LeftAngle();
            } else if (holder->RightLaneFree()) {
                holder->GrabRightLane();
                turn = &Cars::CarMotion::RightAngle();
            }
        }
        if (turn) {
            desired = (*turn * kForward) * (carSpeed - car._cornerSpeedPenalty);
            desired.x = holder->XPosition() - carX;
            m_ManeuverLength = std::fabs(desired.x);
            motion.SetDesiredDirection(desired);
            return;
        }
    }
    // Queue, stop, or slow down in the middle of a lane change.
    desired.x = holder->XPosition() - carX;
    if (m_NxtSpd > 0 && !m_CloseDanger) {
        desired.z = car._slowdownSpeed;
    } else if (holder->OnLane() || m_ManeuverLength <= 0 || dist <= minDist) {
        // A car in the middle of a lane change keeps a share of its speed to
        // get across, but not when what is ahead in either lane is already
        // nearer than its minimum distance: it would run into it.
        desired.z = 0;
    } else {
        const float t = std::clamp((m_ManeuveringDelay - std::fabs(desired.x)) / m_ManeuverLength, 0.0f, 1.0f);
        desired.z = m_ManeuverLength * 0.5f > t ? carSpeed * 0.25f
                                                : std::clamp(carSpeed * t + carSpeed * 0.2f, 0.0f, carSpeed);
    }
    HoldLaneChange(desired, *holder);
    motion.SetDesiredDirection(desired);
}

}  // namespace Levels
