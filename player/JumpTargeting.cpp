/*
 * Picks the car to jump to. Search casts down from a point offset from the player, gathers car
 * colliders in an upright capsule there, and passes the nearest unridden car to SetTarget, which
 * moves the highlight. The hit buffer and landing point are kept as members, so they describe the
 * last search until the next one.
 */
#include "player/JumpTargeting.h"

#include <limits>

#include "core/util/ComponentLookup.h"
#include "core/util/Masks.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "player/CarController.h"
#include "player/Player.h"

namespace PlayerControl {

namespace {
constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
}

float JumpTargeting::HeightAboveGround() const {
    const auto hit = _player.GetEngine().Physics().Raycast(_player._transform->Position(), kDown,
                                                           _player._groundRayLength, Utility::Masks::GroundMask);
    // A miss gives the full ray length, so a caller cannot tell it from ground at exactly that
    // distance.
    return hit ? hit->distance : _player._groundRayLength;
}

Cars::CarController* JumpTargeting::Search() {
    engine::PhysicsWorld& physics = _player.GetEngine().Physics();
    const glm::vec3 pos = _player._transform->Position();
    glm::vec3 landing = pos + _player._testOffset;
    // Without ground below, the offset point itself serves as the landing point, in mid-air.
    if (const auto hit = physics.Raycast(landing, kDown, std::numeric_limits<float>::infinity(), _player._groundMask))
        landing = hit->point;
    _landingPoint = landing;

    // Reaches equally up and down: a value of 2 gives a capsule axis 4 long, centred on the
    // landing point.
    const glm::vec3 half{0.0f, _player._heightMaxDifference, 0.0f};
    _hits = physics.OverlapCapsule(landing - half, landing + half, _player._radiusCircle, _buffer.data(), kBufferSize,
                                   _player._carLayer);

    // The strictly nearest wins: on a tie the collider reported first stays.
    Cars::CarController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < _hits; ++i) {
        engine::Collider* col = _buffer[static_cast<size_t>(i)];
        Cars::CarController* car = Utility::ComponentLookup::GetPhysRef<Cars::CarController>(*col);
        if (!car || car->AttachedPlayerPreviously) continue;
        const glm::vec3 d = col->GetTransform().Position() - pos;
        // Squared distance ranks the same without a root: 3 and 4 away compare as 9 and 16. It is
        // measured from the player, not from the landing point.
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = car;
        }
    }
    // Also called with null, so the old car loses its highlight once no car fits.
    SetTarget(best);
    return best;
}

Cars::CarController* JumpTargeting::Target() const { return _hasTarget ? _target.Get() : nullptr; }

void JumpTargeting::SetTarget(Cars::CarController* car) {
    Cars::CarController* old = Target();
    // The search sets the same car every frame; resetting and re-applying its
    // colour would give the same colour again.
    if (car && car == old && car->IsHighlighted()) return;
    if (old && old->IsHighlighted()) old->UnHighlight();
    _target = car;
    _hasTarget = car != nullptr;
    if (car && !car->IsHighlighted()) car->Highlight();
}

}  // namespace PlayerControl
