#pragma once
#include <glm/glm.hpp>

namespace PlayerControl {

class Player;

// Makes sure a fall ends the run. The character never goes below kMinHeight;
// held up there, or stranded at rest above the road (on the roof of a car it
// is not attached to, say), it tells the ground below of the contact itself
// should the physics have missed it, so the run cannot go on for ever.
class FallGuard {
public:
    static constexpr float kMinHeight = 0.8f;            // the character never goes below this height
    static constexpr int kFloorStepsBeforeContact = 25;  // half a second of steps held up by the floor
    static constexpr int kRestStepsBeforeContact = 150;  // three seconds at rest, free, above the road
    static constexpr float kRestSpeed = 0.5f;            // slower than this counts as at rest
    static constexpr float kFloorProbeHeight = 5.0f;

    explicit FallGuard(const Player& player) : _player(player) {}

    // Runs at the end of every physics step of the character.
    void Step();

private:
    bool IsFree() const;
    bool IsAtRest() const;
    void ReportFloorContact(const glm::vec3& p, int steps);

    const Player& _player;
    int _stepsOnFloor = 0;  // physics steps in a row the guard saw the character free on the floor or at rest
};

}  // namespace PlayerControl
