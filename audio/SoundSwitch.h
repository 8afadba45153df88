#pragma once

namespace Audio {

// Whether the game is heard: the player's switch (the profile's
// SoundEnabled, saved with it) and the window's focus together set the
// device's master gain. Nothing else changes: sounds keep playing (and
// their emitters keep cycling through the pools) at zero gain, so a run
// plays the same with sound on or off.
class SoundSwitch {
public:
    static bool Enabled();
    // Sets the profile's switch, saves the profile and applies it.
    static void SetEnabled(bool enabled);
    // Flips the switch (SetEnabled); returns the new state.
    static bool Toggle();
    static bool Focused() { return _focused; }
    static void SetFocused(bool focused);
    // The current engine's master gain := 1 when enabled and focused, else 0.
    static void Apply();

    static void ResetForTests() { _focused = true; }

private:
    static inline bool _focused = true;
};

}  // namespace Audio
