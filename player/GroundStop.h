#pragma once
#include <glm/glm.hpp>

#include "engine/routine/Routine.h"

namespace PlayerControl {

class Player;

// The character's settling once it has touched the road: its body slows from
// the velocity it hit the road with to rest over _rigidbodyAnimStopDuration,
// then turns kinematic, while four dust clouds rise behind it. Every further
// contact starts the stop and the clouds again.
class GroundStop {
public:
    explicit GroundStop(Player& player) : _player(player) {}

    // Starts the stop from the body's velocity now, and the clouds while the
    // character is active (idle pool members hear the road's signal too).
    void Begin();
    // One physics step of the stop, run instead of the flight's pull.
    void Step(float deltaTime);
    // A new run leaves no stop of the last one behind.
    void Cancel() { _animRgbInterpolation = false; }

    bool IsStopping() const { return _animRgbInterpolation; }
    const glm::vec3& InitialStopVelocity() const { return _initialStopVelocity; }

private:
    engine::Routine ParticleCloudVFX();

    Player& _player;
    glm::vec3 _initialStopVelocity{0.0f};
    double _rgbInterpolationStart = 0;
    bool _animRgbInterpolation = false;
};

}  // namespace PlayerControl
