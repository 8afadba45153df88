#pragma once

namespace PlayerControl {

class Player;

// What the character shows around its flight: the motion trail, the hook's
// rope and the hook object. Each may be missing from the template; switching
// a missing one does nothing.
class FlightVisuals {
public:
    explicit FlightVisuals(const Player& player) : _player(player) {}

    void SetTrail(bool on) const;
    void SetRope(bool on) const;
    void SetHook(bool shown) const;
    // Rope, trail and hook all off, as after a fall or a landing.
    void HideAll() const;

    bool TrailEnabled() const;
    bool RopeEnabled() const;
    bool HookShown() const;

private:
    const Player& _player;
};

}  // namespace PlayerControl
