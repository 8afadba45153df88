#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace Cars {

class CarController;

// How a car moves once it knows where it wants to go: the move vector turns
// toward the desired vector by a limited amount per physics step, gravity
// pulls it down, the capsule moves, and the body steers toward the move
// direction and tilts in lane changes.
class CarMotion final : public engine::Component {
public:
    // Vertical component of every move vector.
    static constexpr float GravityForce = -96.04f;
    // Rotations of -30 and +30 degrees about the world vertical axis (a lane
    // change to the left or right).
    static const glm::quat& LeftAngle();
    static const glm::quat& RightAngle();

    // Where the car wants to go, units per second; set by the traffic driver
    // or the player's input before each move.
    const glm::vec3& DesiredDirection() const { return m_Desired; }
    void SetDesiredDirection(const glm::vec3& d) { m_Desired = d; }
    const glm::vec3& MoveDirection() const { return m_Move; }
    float TiltAngle() const { return m_TiltAngle; }
    bool ShouldTilt() const { return m_ShouldTilt; }
    float InstantSpeed() const { return m_InstantSpeed; }
    void SetInstantSpeed(float s) { m_InstantSpeed = s; }

    // At rest along the car's present heading, without roll (a car put into service).
    void Reset();
    // One step toward the desired vector, changing it by at most
    // changeSpeed (per step, not scaled by dt), then the move and the turn.
    void Move(float dt, float changeSpeed);
    // Turns the body toward the flat move vector, with the tilt on top.
    void RotateTowards();
    // The tilt of a car turned away from the road's direction, leaning away
    // from its sideways movement; the player's car publishes its angle.
    void ComputeTilt();

protected:
    void Awake() override;

private:
    CarController* m_Car = nullptr;
    glm::vec3 m_Desired{0.0f};
    glm::vec3 m_Move{0.0f};
    glm::quat m_Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat m_TiltRot{1.0f, 0.0f, 0.0f, 0.0f};
    float m_TiltAngle = 0;
    float m_PrevX = 0;
    bool m_ShouldTilt = false;
    float m_InstantSpeed = 0;
};

}  // namespace Cars
