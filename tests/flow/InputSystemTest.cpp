/*
 * Feeds scripted pointer events to the engine one frame at a time and compares the signals that
 * come out with an expected list. The fixture builds an InputSystem and its joystick from a
 * template, and each subscribed signal appends a word to a shared list. Frame() empties that list
 * before it runs, so a result holds one frame's signals in firing order. Script frame numbers
 * start at 1, and each call to Frame() uses up one of them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/input/DynamicJoystick.h"
#include "engine/input/ScriptedInput.h"
#include "flow/Hub.h"
#include "support/TestWorld.h"

namespace {

using GM::Hub;

class InputSystemTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    engine::ScriptedInput script;
    std::vector<std::string> fired;
    std::vector<SignalsFramework::Subscription> subs;
    engine::DynamicJoystick* joystick = nullptr;

    void SetUp() override {
        // "#stick" names the child by its id. The range of 100 and dead zone of 0.1 are what the
        // joystick test's numbers rest on.
        engine::Template tpl(nlohmann::json::parse(R"({"name": "Input", "components": [
            {"type": "InputSystem", "fields": {"_joystick": "#stick"}}],
            "children": [{"name": "Stick", "id": "stick", "components": [
                {"type": "DynamicJoystick", "fields": {"_handleRange": 100, "_deadZone": 0.1}}]}]})"),
                             "input.json", world.engine.Assets());
        joystick = tpl.Instantiate(world.Scene()).GetComponentInChildren<engine::DynamicJoystick>();
        subs.push_back(Hub::JoystickInputs.Subscribe([this](glm::vec2 d) {
            // Only x is recorded, in tenths cut toward zero: 0.25 becomes "joy 2", and a resting
            // stick "joy 0".
            fired.push_back("joy " + std::to_string(static_cast<int>(d.x * 10)));
        }));
        subs.push_back(Hub::InputTapAndHold.Subscribe([this] { fired.push_back("hold"); }));
        subs.push_back(Hub::InputTap.Subscribe([this] { fired.push_back("tap"); }));
        subs.push_back(Hub::InputUnTap.Subscribe([this] { fired.push_back("untap"); }));
    }
    // The handlers capture the fixture while the signals are static, so they must be gone before
    // the fixture is.
    void TearDown() override {
        for (auto& s : subs) s.Dispose();
    }
    // Runs frame n (1-based) with the script's events for it.
    std::vector<std::string> Frame() {
        fired.clear();
        // The count plus one is the frame about to run, and its events must be queued before that
        // frame starts.
        script.Deliver(world.engine.GetClock().FrameCount() + 1, world.engine.GetInput());
        world.Frames(1);
        return fired;
    }
};

using V = std::vector<std::string>;

TEST_F(InputSystemTest, PressHoldAndReleaseFireInOrder) {
    script.Press(1);
    script.Release(3);
    EXPECT_EQ(Frame(), (V{"joy 0", "hold", "tap"}));
    EXPECT_EQ(Frame(), (V{"joy 0", "hold"}));
    EXPECT_EQ(Frame(), (V{"joy 0", "untap"}));
    EXPECT_EQ(Frame(), (V{"joy 0"}));
}

TEST_F(InputSystemTest, PressAndReleaseInOneFrameTapAndUntapWithoutHold) {
    script.Press(1);
    script.Release(1);
    EXPECT_EQ(Frame(), (V{"joy 0", "tap", "untap"}));
}

// Two requests still cost a single frame. Frame 1 loses even its joystick signal, and the tap of
// that press is not made up later: frame 2 reports only the hold.
TEST_F(InputSystemTest, ConsumeNextInputTwiceSkipsOneFrameWithNothingFired) {
    script.Press(1);
    Hub::ConsumeNextInput.Fire();
    Hub::ConsumeNextInput.Fire();
    EXPECT_EQ(Frame(), V{});
    EXPECT_EQ(Frame(), (V{"joy 0", "hold"}));
}

// The second finger's release in frame 3 gives no untap, and the first finger's hold goes on.
TEST_F(InputSystemTest, ASecondFingerHasNoEffect) {
    script.Press(1);
    engine::InputEvent second;
    second.type = engine::InputEvent::Type::PointerDown;
    second.finger = 1;
    script.Add(2, second);
    second.type = engine::InputEvent::Type::PointerUp;
    script.Add(3, second);
    EXPECT_EQ(Frame(), (V{"joy 0", "hold", "tap"}));
    EXPECT_EQ(Frame(), (V{"joy 0", "hold"}));
    EXPECT_EQ(Frame(), (V{"joy 0", "hold"}));
}

// Offsets from the origin are divided by the range of 100, with screen y growing downwards: (250,
// 480) gives (0.5, 0.2). A move of 300 would give 3 and is clamped to 1, while one of 5 gives
// 0.05, under the dead zone of 0.1, and reads as zero.
TEST_F(InputSystemTest, TheJoystickAppearsWhereTheFingerGoesDown) {
    script.Press(1, {200, 500});
    engine::InputEvent move;
    move.type = engine::InputEvent::Type::PointerMove;
    move.position = {250, 480};  // half a range right, a fifth up
    script.Add(2, move);
    move.position = {500, 500};  // far right: clamped to 1
    script.Add(3, move);
    move.position = {205, 500};  // inside the dead zone
    script.Add(4, move);
    Frame();
    EXPECT_EQ(joystick->Origin(), glm::vec2(200, 500));
    Frame();
    EXPECT_FLOAT_EQ(joystick->Direction().x, 0.5f);
    EXPECT_FLOAT_EQ(joystick->Direction().y, 0.2f);
    Frame();
    EXPECT_FLOAT_EQ(joystick->Direction().x, 1.0f);
    Frame();
    EXPECT_EQ(joystick->Direction(), glm::vec2(0));
}

}  // namespace
