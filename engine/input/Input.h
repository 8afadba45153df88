#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/PointerRouter.h"

namespace engine {

// One input event, as the window, a test script or the bot delivers it.
// Positions are in screen pixels, origin at the top left.
struct InputEvent {
    enum class Type : uint8_t { PointerDown, PointerUp, PointerMove, Key, Joystick };
    Type type = Type::PointerMove;
    int finger = 0;          // touch id; the mouse is finger 0
    glm::vec2 position{0};   // pointer events
    int key = 0;             // Key: one of the Key values
    bool pressed = false;    // Key: down or up
    glm::vec2 direction{0};  // Joystick: a direction set directly (scripted input)
};

// The desktop aids: Space holds like a finger, arrows and A/D steer; Back is
// Escape or the system's back gesture; F1 opens and closes the debug panel.
enum class Key : int { None = 0, Space, Left, Right, Up, Down, Back, F1 };

// Sees every queued event before the pointer and key state do, in the order
// they came: the debug panel watches for its key and gestures there and takes
// the presses that land on it. Called from Input::BeginFrame.
class InputEventFilter {
public:
    virtual ~InputEventFilter() = default;
    // True keeps the event from the game. A filter that takes a press must
    // take that finger's moves and release as well.
    virtual bool Filter(const InputEvent& e) = 0;
};

// The primary pointer and the keys, updated once at the start of each frame
// from the events queued since the last frame. With multi-touch off (the
// game's setting) only the first finger down is the primary pointer; other
// fingers are ignored until it lifts.
class Input {
public:
    // Room for a busy frame's events (a drag sends one per motion), so that
    // queueing never allocates during play.
    static constexpr size_t kQueueRoom = 256;
    Input();

    void Queue(const InputEvent& e);
    // Applies the queued events (called by the engine as a frame begins).
    void BeginFrame();

    bool PointerHeld() const { return held_; }
    bool PointerPressedThisFrame() const { return pressed_; }
    bool PointerReleasedThisFrame() const { return released_; }
    glm::vec2 PointerPosition() const { return position_; }
    bool KeyHeld(Key k) const { return keys_[static_cast<int>(k)]; }
    // Went down in this frame.
    bool KeyPressedThisFrame(Key k) const { return keysPressed_[static_cast<int>(k)]; }
    // A direction set by scripted input; overrides the on-screen joystick.
    bool HasScriptedDirection() const { return scriptedDirectionSet_; }
    glm::vec2 ScriptedDirection() const { return scriptedDirection_; }

    bool MultiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // The router offered each new primary press first (none: every press is
    // the game's). Not owned.
    void SetPointerRouter(PointerRouter* router) { router_ = router; }
    // The filter every event passes first (none: every event is the game's). Not owned.
    void SetEventFilter(InputEventFilter* filter) { filter_ = filter; }

    // Whether the primary pointer is down on something the router claimed.
    bool PointerClaimed() const { return claimed_; }

    glm::vec2 ScreenSize() const { return screen_; }
    void SetScreenSize(glm::vec2 size) { screen_ = size; }

private:
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> applying_;
    bool held_ = false, pressed_ = false, released_ = false;
    int primaryFinger_ = -1;
    glm::vec2 position_{0};
    static constexpr int kKeyCount = 8;
    bool keys_[kKeyCount] = {};
    bool keysPressed_[kKeyCount] = {};
    bool keyHoldsPointer_ = false;
    bool scriptedDirectionSet_ = false;
    glm::vec2 scriptedDirection_{0};
    bool multiTouch_ = true;
    bool claimed_ = false;
    PointerRouter* router_ = nullptr;
    InputEventFilter* filter_ = nullptr;
    glm::vec2 screen_{540, 960};
};

}  // namespace engine
