#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/scene/Object.h"

namespace Cars {
class CarController;
}
namespace engine {
class Collider;
}

namespace PlayerControl {

class Player;

// The character's choice of where to land while it flies: the landing point
// ahead of it projected on the ground (the highlight's marker follows it), the
// cars around that point and the nearest one not yet ridden, which becomes the
// highlighted jump target.
class JumpTargeting {
public:
    static constexpr int kBufferSize = 16;  // colliders one search considers

    explicit JumpTargeting(const Player& player) : _player(player) {}

    // The character's height above the shared ground layers, measured down to
    // _groundRayLength (that length when nothing is below).
    float HeightAboveGround() const;
    // Projects the landing point, collects the cars around it and makes the
    // nearest one not used before the target; returns it (none when no car fits).
    Cars::CarController* Search();

    // The highlighted target car. Setting it un-highlights the old one and
    // highlights the new one; the same car, still highlighted, stays as it is.
    Cars::CarController* Target() const;
    bool HasTarget() const { return _hasTarget; }
    void SetTarget(Cars::CarController* car);

    // The landing point of the last search.
    const glm::vec3& LandingPoint() const { return _landingPoint; }
    // The colliders the last search found, in the order the physics reported them.
    int Hits() const { return _hits; }
    engine::Collider* const* Buffer() const { return _buffer.data(); }

private:
    const Player& _player;
    glm::vec3 _landingPoint{0.0f};
    engine::Ref<Cars::CarController> _target;
    bool _hasTarget = false;
    int _hits = 0;
    std::array<engine::Collider*, kBufferSize> _buffer{};
};

}  // namespace PlayerControl
