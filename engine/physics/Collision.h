#pragma once
#include <array>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
    glm::vec3 point{0.0f};
    // Points from the other collider towards this one (the way this one is pushed).
    glm::vec3 normal{0.0f};
    float separation = 0;  // negative when penetrating
};

// What Component::OnCollisionEnter receives: one per pair of colliders per
// step, seen from the receiving side. Valid only during the call.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // the receiving side's collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    // The other side's velocity minus this side's, both taken before the step.
    glm::vec3 relativeVelocity{0.0f};
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};

    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
