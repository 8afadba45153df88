#pragma once
#include <glm/glm.hpp>

#include "engine/routine/Routine.h"

namespace PlayerControl {

class Player;

// The hook and the pull onto the target car: the hook flies from the hand to
// the car, then the character is pulled onto the car's attachment point and
// put on it. The routine runs on the character, so it stops when the
// character is disabled or pooled.
class HookAttach {
public:
    explicit HookAttach(Player& player) : _player(player) {}

    // Fires HookShot and starts the pull onto the character's current target.
    // Without a target it announces the attachment and ends at once.
    void Shoot();
    bool IsAttaching() const;
    // The character's routines were stopped (disabled or pooled): no pull runs.
    void Forget() { _routine = {}; }

    // Seconds the hook has flown, at most _lerpTime.
    float HookTime() const { return _timerHookAnim; }
    // The rope's two points: the hand and the hook.
    const glm::vec3& RopeStart() const { return _ropePoints[0]; }
    const glm::vec3& RopeEnd() const { return _ropePoints[1]; }

private:
    engine::Routine Pull();

    Player& _player;
    engine::RoutineHandle _routine;
    float _timerHookAnim = 0;
    glm::vec3 _ropePoints[2] = {glm::vec3(0.0f), glm::vec3(0.0f)};
};

}  // namespace PlayerControl
