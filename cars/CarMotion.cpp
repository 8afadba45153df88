#include "cars/CarMotion.h"

#include <algorithm>
#include <cmath>

#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CurveSkidding.h"
#include "engine/physics/CharacterMover.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"

namespace Cars {

namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Degrees between two rotations; 0 when they are (nearly) the same.
float Angle(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

// Turns `from` toward `to` by at most maxDegrees (spherical interpolation);
// gives `to` when the angle between them is 0.
glm::quat RotateTowardsQ(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

// The rotation whose forward (+Z) is `dir` and whose up is as close to the
// world up as possible.
glm::quat LookRotation(const glm::vec3& dir) { return glm::quatLookAtLH(glm::normalize(dir), kUp); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Degrees between two vectors; 0 when either is (nearly) zero.
float VectorAngle(const glm::vec3& a, const glm::vec3& b) {
    const float la = glm::dot(a, a), lb = glm::dot(b, b);
    if (la < 1e-15f || lb < 1e-15f) return 0.0f;
    const float c = std::clamp(glm::dot(a, b) / std::sqrt(la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

// Below this forward speed (units per second along the road) a car keeps
// its heading. A car that stops a little beside the x it steers for is left
// with a move vector that is mostly sideways; turning toward it would swing
// the stopped car across its lane, and its crash trigger into the next one.
// The speed is taken along the road, not along the car's heading, so that a
// car already turned does not count its sideways drift as going forward.
constexpr float kMinSteeringForwardSpeed = 2.5f;

// Whether a car turns toward the horizontal move vector `flat`: only while
// it moves along the road fast enough.
bool SteersTowardMove(const glm::vec3& flat) { return flat.z > kMinSteeringForwardSpeed; }

}  // namespace

const glm::quat& CarMotion::LeftAngle() {
    static const glm::quat q = glm::angleAxis(glm::radians(-30.0f), kUp);
    return q;
}

const glm::quat& CarMotion::RightAngle() {
    static const glm::quat q = glm::angleAxis(glm::radians(30.0f), kUp);
    return q;
}

void CarMotion::Awake() { m_Car = GetSceneObject().GetComponent<CarController>(); }

// A car reused from its pool would otherwise carry the motion of its last
// life (a lane change, the player's swerve, a turn) into the spot it is
// spawned at, and drift into the next lane while its move vector settles.
// It starts as a new car does: at rest, along its spawn heading, without roll.
void CarMotion::Reset() {
    m_Rotation = GetTransform().Rotation();
    m_TiltRot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    m_TiltAngle = 0;
    m_PrevX = GetTransform().Position().x;
    m_Move = glm::vec3(0.0f);
    m_Desired = glm::vec3(0.0f);
}

void CarMotion::Move(float dt, float changeSpeed) {
    // 1. Toward the desired vector as whole 3-vectors by at most changeSpeed per step.
    const float s = changeSpeed;
    const glm::vec3 diff = m_Desired - m_Move;
    const float len = glm::length(diff);
    if (len == 0.0f || (s >= 0 && len <= s)) m_Move = m_Desired;
    else m_Move += diff * (s / len);
    // 2. Gravity.
    m_Move.y = GravityForce;
    // 3. While the car skids its skid curve bends the move vector.
    if (m_Car && m_Car->IsSkidding() && m_Car->_curve) m_Car->_curve->CalculateSkiddingPos(dt, m_Move);
    // 4. The capsule move.
    if (GetSceneObject().ActiveInHierarchy()) {
        const glm::vec3 step = m_Move * dt;
        if (engine::CharacterMover* cc = m_Car ? m_Car->_cc : nullptr) cc->Move(step);
        else GetTransform().SetPosition(GetTransform().Position() + step);  // a code-built car without a capsule
        m_InstantSpeed = glm::length(m_Move);
    }
    // 5. Steering and tilt.
    RotateTowards();
}

void CarMotion::RotateTowards() {
    const Data::CarData* data = m_Car ? m_Car->_carData : nullptr;
    const bool ridden = m_Car && m_Car->HasPlayer();
    const float r = data ? (ridden ? data->PlayerSteeringSpeed() : data->SteeringSpeed()) : 5.0f;
    ComputeTilt();
    const glm::vec3 flat(m_Move.x, 0.0f, m_Move.z);
    if (flat.x * flat.x + flat.z * flat.z > 0.0001f && SteersTowardMove(flat)) {
        m_Rotation = RotateTowardsQ(m_Rotation, LookRotation(flat), r);
        GetTransform().SetRotation(m_Rotation * m_TiltRot);
    }
}

void CarMotion::ComputeTilt() {
    const Data::CarData* data = m_Car ? m_Car->_carData : nullptr;
    const float x = GetTransform().Position().x;
    const float threshold = data ? data->RotationTiltThreshold() : 15.0f;
    const float maxTilt = data ? data->MaxTiltAngle() : 5.0f;
    const float tiltSpeed = data ? data->TiltSpeed() : 10.0f;
    m_ShouldTilt = VectorAngle(kForward, GetTransform().Forward()) > threshold;
    const float side = m_PrevX - x > 0 ? 1.0f : (m_PrevX - x < 0 ? -1.0f : 0.0f);
    const float a = m_ShouldTilt ? maxTilt * side : 0.0f;
    m_TiltRot = RotateTowardsQ(m_TiltRot, glm::angleAxis(glm::radians(a), kForward), tiltSpeed);
    if (m_Car && m_Car->HasPlayer()) {
        m_TiltAngle = MoveTowards(m_TiltAngle, a, tiltSpeed);
        GM::Hub::PlayerTilt.Fire(m_TiltAngle);
    }
    m_PrevX = x;
}

}  // namespace Cars
