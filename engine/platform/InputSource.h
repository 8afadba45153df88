#pragma once

namespace engine {

class Input;

// Where the player's input comes from: the platform's events, turned into the
// engine's pointer and key events and the application's focus and pause
// notifications.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Handles the pending events; false once the program was asked to close.
    virtual bool PollEvents(Input& input) = 0;
};

}  // namespace engine
