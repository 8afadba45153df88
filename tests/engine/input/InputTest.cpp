// The input's frame rules: events are queued and applied together as the
// next frame begins; press and release flags last one frame; one finger is
// the primary pointer; Space stands in for a finger.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneObject.h"
#include "support/AllocationCounter.h"

namespace {

using engine::InputEvent;

// Builds any finger event; the fields that do not concern pointers keep their defaults.
InputEvent Pointer(InputEvent::Type type, int finger, glm::vec2 position) {
    InputEvent e;
    e.type = type;
    e.finger = finger;
    e.position = position;
    return e;
}
// The default position serves the tests that look only at the flags.
InputEvent Down(int finger, glm::vec2 p = {100, 200}) { return Pointer(InputEvent::Type::PointerDown, finger, p); }
InputEvent Up(int finger, glm::vec2 p = {100, 200}) { return Pointer(InputEvent::Type::PointerUp, finger, p); }
InputEvent Move(int finger, glm::vec2 p) { return Pointer(InputEvent::Type::PointerMove, finger, p); }
InputEvent Key(engine::Key k, bool pressed) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    // The event carries the key as a plain integer, which lets a test below queue a number that is
    // not a known key.
    e.key = static_cast<int>(k);
    e.pressed = pressed;
    return e;
}

// Bundles the three flags so that one comparison checks them together, and a flag that should have
// stayed off is caught too.
struct PointerState {
    bool held, pressed, released;
    bool operator==(const PointerState&) const = default;
};
PointerState State(const engine::Input& in) {
    return {in.PointerHeld(), in.PointerPressedThisFrame(), in.PointerReleasedThisFrame()};
}

TEST(Input, AFrameFullOfEventsQueuesWithoutAllocating) {
    // Constructed before the counter starts, so memory that the constructor takes is not counted.
    engine::Input in;
    long allocations = 0;
    {
        Tests::AllocationCounter counter;
        // The second round shows that a queue which has been filled and applied once can be filled
        // again without new memory.
        for (int frame = 0; frame < 2; ++frame) {
            for (int i = 0; i < 200; ++i) in.Queue(Pointer(InputEvent::Type::PointerMove, 0, {i, i}));
            in.BeginFrame();
        }
        // Read inside the block, so the counter is gone before the checks below run.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    // Moves are applied in the order they were queued, so the last of the 200, at (199, 199),
    // decides the position.
    EXPECT_EQ(in.PointerPosition(), glm::vec2(199, 199));
}

TEST(Input, EventsApplyWhenTheNextFrameBeginsAndFlagsLastOneFrame) {
    engine::Input in;
    in.Queue(Down(0, {10, 20}));
    EXPECT_EQ(State(in), (PointerState{false, false, false})) << "nothing before the frame begins";
    in.BeginFrame();
    EXPECT_EQ(State(in), (PointerState{true, true, false}));
    EXPECT_EQ(in.PointerPosition(), glm::vec2(10, 20));
    // The queue is empty here, so this call only ends the pressed flag; the hold stays until an Up
    // arrives.
    in.BeginFrame();
    EXPECT_EQ(State(in), (PointerState{true, false, false})) << "pressed lasts one frame";
    in.Queue(Move(0, {30, 40}));
    // Both events land in the same frame, and the Up carries a position of its own, so (50, 60)
    // replaces the (30, 40) of the move.
    in.Queue(Up(0, {50, 60}));
    in.BeginFrame();
    EXPECT_EQ(State(in), (PointerState{false, false, true}));
    EXPECT_EQ(in.PointerPosition(), glm::vec2(50, 60));
    in.BeginFrame();
    EXPECT_EQ(State(in), (PointerState{false, false, false}));
}

TEST(Input, ADownAndUpInOneFrameArePressedAndReleasedButNotHeld) {
    engine::Input in;
    in.Queue(Down(0));
    in.Queue(Up(0));
    in.BeginFrame();
    // Held is the state after the whole queue has been applied, while pressed and released record
    // that a change took place on the way, so a quick tap is not lost.
    EXPECT_EQ(State(in), (PointerState{false, true, true}));
}

TEST(Input, OnlyThePrimaryFingerCounts) {
    struct Case {
        bool multiTouch;
        glm::vec2 positionAfterSecondDown;
    } cases[] = {{false, {1, 1}}, {true, {2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiTouch);
        engine::Input in;
        in.SetMultiTouchEnabled(c.multiTouch);
        in.Queue(Down(0, {1, 1}));
        in.BeginFrame();
        in.Queue(Down(1, {2, 2}));
        in.BeginFrame();
        EXPECT_EQ(State(in), (PointerState{true, false, false})) << "a second finger presses nothing";
        EXPECT_EQ(in.PointerPosition(), c.positionAfterSecondDown);
        // Finger 1 is not the primary one, so neither its move to (3, 3) nor its lift has an
        // effect, even in the mode where its press moved the pointer.
        in.Queue(Move(1, {3, 3}));
        in.Queue(Up(1, {3, 3}));
        in.BeginFrame();
        EXPECT_EQ(State(in), (PointerState{true, false, false})) << "nor does lifting it";
        EXPECT_EQ(in.PointerPosition(), c.positionAfterSecondDown) << "its moves are ignored";
        // Lifting finger 0, which began the hold, is what releases the pointer.
        in.Queue(Up(0, {4, 4}));
        in.BeginFrame();
        EXPECT_EQ(State(in), (PointerState{false, false, true}));
    }
}

TEST(Input, APointerMovesWhileNoFingerIsDown) {
    engine::Input in;
    // No Down comes first, so the position has to follow moves without any hold.
    in.Queue(Move(0, {7, 8}));
    in.BeginFrame();
    EXPECT_EQ(in.PointerPosition(), glm::vec2(7, 8));
    EXPECT_EQ(State(in), (PointerState{false, false, false}));
}

TEST(Input, SpaceHoldsLikeAFingerUnlessOneIsDown) {
    engine::Input in;
    in.Queue(Key(engine::Key::Space, true));
    in.BeginFrame();
    EXPECT_EQ(State(in), (PointerState{true, true, false}));
    EXPECT_TRUE(in.KeyHeld(engine::Key::Space));
    // Space began the hold, so a finger tapping in the meantime raises neither the pressed nor the
    // released flag.
    in.Queue(Down(0));
    in.Queue(Up(0));
    in.BeginFrame();
    EXPECT_EQ(State(in), (PointerState{true, false, false})) << "the key holds the pointer; the finger is a second one";
    in.Queue(Key(engine::Key::Space, false));
    in.BeginFrame();
    EXPECT_EQ(State(in), (PointerState{false, false, true}));

    // The roles are swapped from here: the finger holds, and Space is pressed and let go within
    // one frame.
    in.Queue(Down(0));
    in.BeginFrame();
    in.Queue(Key(engine::Key::Space, true));
    in.Queue(Key(engine::Key::Space, false));
    in.BeginFrame();
    EXPECT_EQ(State(in), (PointerState{true, false, false})) << "Space neither presses nor lifts a finger's hold";
    // The key's own state is still tracked while a finger owns the pointer, and it ends as not
    // held.
    EXPECT_FALSE(in.KeyHeld(engine::Key::Space));
}

TEST(Input, KeysOutsideTheKnownOnesAreIgnoredAndArrowsAreHeld) {
    engine::Input in;
    InputEvent bogus = Key(engine::Key::None, true);
    // The number 99 is no known key. It is queued ahead of Left, so the test also shows that an
    // ignored event does not stop the ones behind it.
    bogus.key = 99;
    in.Queue(bogus);
    in.Queue(Key(engine::Key::Left, true));
    in.BeginFrame();
    EXPECT_TRUE(in.KeyHeld(engine::Key::Left));
    EXPECT_FALSE(in.KeyHeld(engine::Key::Right));
    // An arrow key, unlike Space, does not act as a finger.
    EXPECT_EQ(State(in), (PointerState{false, false, false}));
}

TEST(Input, AScriptedDirectionStaysUntilAZeroDirectionClearsIt) {
    engine::Input in;
    InputEvent steer;
    steer.type = InputEvent::Type::Joystick;
    steer.direction = {0.5f, 0};
    in.Queue(steer);
    in.BeginFrame();
    ASSERT_TRUE(in.HasScriptedDirection());
    EXPECT_EQ(in.ScriptedDirection(), glm::vec2(0.5f, 0));
    // Nothing is queued for this frame, yet the direction stays, unlike the press and release
    // flags, which a new frame clears.
    in.BeginFrame();
    EXPECT_TRUE(in.HasScriptedDirection());
    steer.direction = {0, 0};
    in.Queue(steer);
    in.BeginFrame();
    EXPECT_FALSE(in.HasScriptedDirection());
}

// Through the engine: a script delivers on the frame it names, an event
// queued during a frame is seen by the next frame's callbacks.
struct PressWatcher : engine::Component {
    // Frame numbers are recorded instead of flags, so the test sees both when a flag appeared and
    // that it did so just once.
    std::vector<uint64_t> pressedFrames, releasedFrames;
    PressWatcher() { UseEngineCallbacks(kUpdate); }
    void Update() override {
        engine::Input& in = GetEngine().GetInput();
        const uint64_t frame = GetEngine().GetClock().FrameCount();
        if (in.PointerPressedThisFrame()) pressedFrames.push_back(frame);
        if (in.PointerReleasedThisFrame()) releasedFrames.push_back(frame);
        // The input for frame 5 has already been applied when Update runs, so this release shows
        // up in frame 6.
        if (frame == 5) in.Queue(Up(0));  // mid-frame: for the next frame
    }
};

TEST(Input, ScriptedStepsAndEventsQueuedInAFrameApplyAtTheNextFrame) {
    engine::Engine engine;
    auto* watcher = engine.GetScene().CreateObject("watcher").AddComponent<PressWatcher>();
    engine::ScriptedInput script;
    // The release in the results comes from the watcher's own Up in frame 5, not from the script.
    script.Press(2);
    for (uint64_t frame = 1; frame <= 8; ++frame) {
        // Delivered before the frame with that number begins, as the driver does.
        script.Deliver(frame, engine.GetInput());
        engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(watcher->pressedFrames, (std::vector<uint64_t>{2}));
    EXPECT_EQ(watcher->releasedFrames, (std::vector<uint64_t>{6}));
    engine.GetScene().DestroyAll();
}

}  // namespace
