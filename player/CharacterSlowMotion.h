#pragma once
#include <glm/glm.hpp>

namespace PlayerControl {

class Player;

// The character's side of slow motion, which helps the player aim at a far
// car: after a jump, while a target more than kSlowMotionLead ahead of the
// jump point is highlighted and the touch is not held, it asks for slow
// motion until a small allowance of game time is spent. The cars change the
// time scale; this decides when.
class CharacterSlowMotion {
public:
    static constexpr float kSlowMotionLead = 15;  // a target this far ahead of the jump point slows time

    explicit CharacterSlowMotion(const Player& player) : _player(player) {}

    // Once per frame, after the target search.
    void Update();
    // A jump from a car at `from`: targets are measured from there.
    void MarkJumpPoint(const glm::vec3& from) { _jumpPoint = from; }
    // Any jump refills the allowance.
    void Refill();
    // The hook started: slow motion ends on the next frame.
    void EndOnNextFrame() { _slowMoTime = 0; }

    // A target found while time is slowed: the body hangs in the air.
    void Hang() const;
    // SlowMotionReset: the body moves freely again, turning about the vertical only.
    void Release() const;

    float Allowance() const { return _slowMoTime; }
    const glm::vec3& JumpPoint() const { return _jumpPoint; }

private:
    const Player& _player;
    float _slowMoTime = 0.2f;
    glm::vec3 _jumpPoint{0.0f};
};

}  // namespace PlayerControl
