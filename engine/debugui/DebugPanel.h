#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/debugui/DebugOptionsRegistry.h"
#include "engine/input/Input.h"

namespace engine {

// The in-game debug panel: a window drawn over the game that lists the
// registry's options, grouped by category, as sliders and buttons. F1 or a
// three-finger tap opens and closes it. While open it takes the presses that
// land on it (the game never sees them: a tap on the panel is no jump) and
// lets every other press through. Closed, it only watches the input for the
// key and the gesture: it lays nothing out and allocates nothing, and the
// first opening makes its state. One per engine, which hands it every input
// event first and runs its frame right after the input.
class DebugPanel final : public InputEventFilter {
public:
    explicit DebugPanel(Input& input);
    ~DebugPanel() override;
    DebugPanel(const DebugPanel&) = delete;
    DebugPanel& operator=(const DebugPanel&) = delete;

    DebugOptionsRegistry& Options() { return options_; }
    const DebugOptionsRegistry& Options() const { return options_; }

    bool IsOpen() const { return open_; }
    void SetOpen(bool open);
    void Toggle() { SetOpen(!open_); }

    bool Filter(const InputEvent& e) override;

    // Lays the panel out for this frame and acts on its widgets: a slider
    // moved sets its option, a button released over presses it. Called once
    // a frame after the input is applied and before the game's frame, so
    // what the panel changes counts in that frame. Nothing while closed.
    void Frame(double unscaledSeconds);

    // Draws the last frame's panel with GL over what the frame drew, into a
    // framebuffer of that size (the window's GL context must be current).
    // Nothing while closed.
    void RenderGL(int drawableWidth, int drawableHeight);

    // Where the named option's widget stood in the last frame, in screen
    // units (top-left origin); false when it was not shown.
    bool ItemRect(std::string_view name, glm::vec2& min, glm::vec2& max) const;
    // The panel's window in the last frame; false when it was not shown.
    bool WindowRect(glm::vec2& min, glm::vec2& max) const;
    // The type size in screen units, chosen from the screen's size.
    float FontSize() const { return fontSize_; }

    // Fingers down together that make the open/close gesture.
    static constexpr int kGestureFingers = 3;

private:
    struct Rect {
        glm::vec2 min{0}, max{0};
        bool shown = false;
    };
    struct Gui;
    void Build();
    bool OverWindow(glm::vec2 p) const;
    void TouchDown(int finger);
    void TouchUp(int finger);

    Input& input_;
    DebugOptionsRegistry options_;
    std::unique_ptr<Gui> gui_;  // made at the first opening
    bool open_ = false;

    // The pointer as the panel's widgets see it.
    int claimedFinger_ = -1;  // the finger whose press landed on the panel
    glm::vec2 mouse_{-1.0f};
    bool mouseDown_ = false;
    bool pressedSinceFrame_ = false;  // a press and its release in one frame: released in the next
    bool releasePending_ = false;

    // Touch fingers down now, for the gesture.
    static constexpr int kFingerSlots = 10;
    int touching_[kFingerSlots] = {};
    int touchCount_ = 0;
    bool gestureDone_ = false;  // toggled already; again once every finger has lifted

    std::vector<Rect> items_;
    int itemsVersion_ = -1;
    Rect window_;
    float fontSize_ = 0;
    glm::vec2 framebufferScale_{1.0f};
};

}  // namespace engine
