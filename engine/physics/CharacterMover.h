#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// An upright capsule (world Y, whatever the object's rotation) moved only by
// Move: collide-and-slide against solid colliders (triggers, colliders of its
// own object and children, ignored pairs and layers that do not collide with
// its layer are passed through). It is a collider itself: triggers see it and
// dynamic bodies are pushed by it as by a kinematic body. Move moves the
// Transform of the object the mover is on.
class CharacterMover final : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    float Height() const { return height_; }  // end to end
    void SetHeight(float h) { height_ = h; ShapeChanged(); }
    // Gap kept between the capsule and what it touches.
    float SkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float s) { skinWidth_ = s < 0.0001f ? 0.0001f : s; }
    // Steepest surface (degrees) that counts as ground.
    float SlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    // Displacements shorter than this are not carried out.
    float MinMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float d) { minMoveDistance_ = d < 0 ? 0 : d; }

    // Moves by up to `displacement` (world units), sliding along what it
    // hits; returns the CollisionFlags of this move. Does nothing (returns
    // kCollidedNone) while the mover is not in the world.
    uint32_t Move(const glm::vec3& displacement);

    // Whether the last Move touched ground (kCollidedBelow).
    bool IsGrounded() const { return (flags_ & kCollidedBelow) != 0; }
    uint32_t Flags() const { return flags_; }
    // Distance actually moved by the last Move divided by the engine's delta time then.
    glm::vec3 Velocity() const { return velocity_; }

    ColliderShape Shape() const override;
    static bool RegisterType();

private:
    friend class detail::WorldImpl;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float skinWidth_ = 0.02f;
    float slopeLimit_ = 45.0f;
    float minMoveDistance_ = 0.0f;
    uint32_t flags_ = kCollidedNone;
    glm::vec3 velocity_{0.0f};
};

}  // namespace engine
