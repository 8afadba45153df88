/*
 * Registers the mover's fields with the type registry, describes its capsule as a collider shape,
 * and forwards moves to the physics world it belongs to.
 */
#include "engine/physics/CharacterMover.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

bool CharacterMover::RegisterType() {
    return TypeRegistry::Component<CharacterMover>("CharacterMover")
        .Base<Collider>()
        .Field("radius", &CharacterMover::radius_)
        .Field("height", &CharacterMover::height_)
        .Field("skinWidth", &CharacterMover::skinWidth_)
        .Field("slopeLimit", &CharacterMover::slopeLimit_)
        .Field("minMoveDistance", &CharacterMover::minMoveDistance_);
}

LR_REGISTER_TYPE(CharacterMover::RegisterType());

ColliderShape CharacterMover::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.axis = 1;
    // Marks the capsule as upright, since the mover ignores its object's rotation.
    s.upright = true;
    return s;
}

uint32_t CharacterMover::Move(const glm::vec3& displacement) {
    if (!entry_ || !entry_->world) {
        // Clears the flags of the previous move, so IsGrounded does not keep reporting ground once
        // the mover has left the world.
        flags_ = kCollidedNone;
        return flags_;
    }
    return entry_->world->Move(*this, displacement);
}

}  // namespace engine
