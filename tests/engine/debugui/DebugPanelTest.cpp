// The debug panel headless: its key and gesture, which presses it takes, its
// widgets acting on their options, and nothing done while it is closed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/debugui/DebugPanel.h"
#include "engine/input/Input.h"
#include "support/AllocationCounter.h"

namespace {

using engine::InputEvent;
using engine::Key;

// Drives a panel with one slider and one button from queued input events. Events wait in the input
// until a frame runs, so a test queues them, runs a frame, then asks what the panel did and what
// was left for the game.
class DebugPanelTest : public ::testing::Test {
protected:
    engine::Input input;
    // The panel is built on the input above, which must therefore be declared first.
    engine::DebugPanel panel{input};
    float value = 5;
    int presses = 0;

    void SetUp() override {
        input.SetScreenSize({540, 960});
        panel.Options().AddFloat("Numbers", "Value", 0, 10, [this] { return value; }, [this](float v) { value = v; });
        panel.Options().AddButton("Buttons", "Press", [this] { ++presses; });
    }
    void Frame() {
        // BeginFrame has to come first: it turns the queued events into this frame's input, from
        // which the panel then takes its own before the tests look as the game would.
        input.BeginFrame();
        panel.Frame(1.0 / 60.0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void F1(bool down) {
        InputEvent e;
        e.type = InputEvent::Type::Key;
        e.key = static_cast<int>(Key::F1);
        e.pressed = down;
        input.Queue(e);
    }
    void Pointer(InputEvent::Type type, glm::vec2 at, int finger = 0) {
        InputEvent e;
        e.type = type;
        e.finger = finger;
        e.position = at;
        input.Queue(e);
    }
    void Open() {
        // Press and release may share a frame: the panel still toggles once.
        F1(true);
        F1(false);
        Frames(2);  // a new window shows from its second frame
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(panel.IsOpen());
    }
    // Works only while the panel shows the item, so a test opens the panel first.
    glm::vec2 Centre(const char* name) {
        glm::vec2 lo, hi;
        EXPECT_TRUE(panel.ItemRect(name, lo, hi)) << name << " is not shown";
        return (lo + hi) * 0.5f;
    }
};

TEST_F(DebugPanelTest, F1OpensAndClosesItAndTheGameNeverSeesTheKey) {
    glm::vec2 lo, hi;
    Frames(3);
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_FALSE(panel.WindowRect(lo, hi)) << "closed, nothing is laid out";
    F1(true);
    Frame();
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_FALSE(input.KeyPressedThisFrame(Key::F1));
    F1(false);
    Frame();
    EXPECT_TRUE(panel.WindowRect(lo, hi));
    EXPECT_GT(hi.x - lo.x, 540 * 0.8f) << "nearly the screen's width";
    EXPECT_FLOAT_EQ(panel.FontSize(), 18) << "type for a 540-wide screen";
    F1(true);
    Frame();
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_FALSE(panel.WindowRect(lo, hi));
}

TEST_F(DebugPanelTest, ThreeTouchesDownTogetherToggleItOncePerGesture) {
    // The rows are one continuous run: fingers stay down from row to row, so their order matters.
    // Lifting 4 and 3 leaves two fingers, and putting 3 back makes three again without a toggle;
    // only after 1, 2 and 3 have all lifted do 5, 6 and 7 close the panel.
    struct Step {
        InputEvent::Type type;
        int finger;
        bool openAfter;
    } steps[] = {
        {InputEvent::Type::PointerDown, 0, false},  // the mouse is no finger
        {InputEvent::Type::PointerDown, 1, false},
        {InputEvent::Type::PointerDown, 2, false},
        {InputEvent::Type::PointerDown, 3, true},   // the third finger: open
        {InputEvent::Type::PointerDown, 4, true},   // a fourth changes nothing
        {InputEvent::Type::PointerUp, 4, true},
        {InputEvent::Type::PointerUp, 3, true},
        {InputEvent::Type::PointerDown, 3, true},   // back to three before all lifted: the same gesture
        {InputEvent::Type::PointerUp, 1, true},
        {InputEvent::Type::PointerUp, 2, true},
        {InputEvent::Type::PointerUp, 3, true},
        {InputEvent::Type::PointerUp, 0, true},
        {InputEvent::Type::PointerDown, 5, true},
        {InputEvent::Type::PointerDown, 6, true},
        {InputEvent::Type::PointerDown, 7, false},  // a new gesture: closed
    };
    int i = 0;
    for (const Step& s : steps) {
        Pointer(s.type, {270, 900}, s.finger);
        Frame();
        EXPECT_EQ(panel.IsOpen(), s.openAfter) << "step " << i;
        ++i;
    }
}

TEST_F(DebugPanelTest, APressOnThePanelIsItsOwnAndOneElsewhereTheGames) {
    Open();
    // Kept for the whole test: after the panel closes, the same point is pressed again to show
    // that it is the game's.
    const glm::vec2 button = Centre("Press");
    Pointer(InputEvent::Type::PointerDown, button);
    Frame();
    EXPECT_FALSE(input.PointerPressedThisFrame());
    EXPECT_FALSE(input.PointerHeld());
    Pointer(InputEvent::Type::PointerUp, button);
    Frame();
    EXPECT_FALSE(input.PointerReleasedThisFrame());
    EXPECT_EQ(presses, 1) << "released over the button: pressed";

    // Down and up between two frames still press it once.
    Pointer(InputEvent::Type::PointerDown, button);
    Pointer(InputEvent::Type::PointerUp, button);
    Frames(2);
    EXPECT_EQ(presses, 2);

    glm::vec2 lo, hi;
    ASSERT_TRUE(panel.WindowRect(lo, hi));
    // Measured from the window's lower edge, so it stays outside if the layout changes.
    const glm::vec2 below(270, hi.y + 50);
    Pointer(InputEvent::Type::PointerDown, below);
    Frame();
    EXPECT_TRUE(input.PointerPressedThisFrame()) << "below the panel the press is the game's";
    Pointer(InputEvent::Type::PointerUp, below);
    Frame();
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_EQ(presses, 2);

    // Closed, the panel takes no press where it stood.
    F1(true);
    F1(false);
    Frame();
    Pointer(InputEvent::Type::PointerDown, button);
    Frame();
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_EQ(presses, 2);
}

TEST_F(DebugPanelTest, ASliderSetsItsOptionWithinTheRange) {
    Open();
    glm::vec2 lo, hi;
    ASSERT_TRUE(panel.ItemRect("Value", lo, hi));
    const float y = (lo.y + hi.y) * 0.5f;
    // One unit inside the left edge, so the press still lands on the slider.
    Pointer(InputEvent::Type::PointerDown, {lo.x + 1, y});
    Frame();
    EXPECT_EQ(value, 0) << "the left end is the range's low end";
    Pointer(InputEvent::Type::PointerMove, {hi.x + 400, y});  // dragged far past the right end
    Frame();
    // The press began on the slider, so it follows the pointer outside it and holds the value at
    // the high end.
    EXPECT_EQ(value, 10);
    Pointer(InputEvent::Type::PointerUp, {hi.x + 400, y});
    Frame();
    value = 7;  // changed elsewhere: the panel shows it and leaves it
    Frames(3);
    EXPECT_EQ(value, 7);
}

TEST_F(DebugPanelTest, ClosedItAllocatesNothing) {
    // Pointer and key traffic of a run, with the panel never opened.
    Frames(2);
    // Counting starts after two frames, so what the first frames set up is left out.
    Tests::AllocationCounter allocations;
    for (int i = 0; i < 200; ++i) {
        // Each 20 frames make one press: down at 0, up at 10, moves between and after, with x
        // going through 270 to 276.
        Pointer(i % 20 == 0 ? InputEvent::Type::PointerDown
                : i % 20 == 10 ? InputEvent::Type::PointerUp
                               : InputEvent::Type::PointerMove,
                {270.0f + i % 7, 700});
        Frame();
    }
    // Read before the check, so nothing the check itself allocates is counted.
    const long count = allocations.Count();
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(panel.IsOpen());
}

}  // namespace
