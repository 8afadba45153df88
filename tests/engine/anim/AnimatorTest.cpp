// The animator's state machine: parameters, transitions with conditions and
// exit times, blends, triggers used up, layers, speed 0, and clips keying
// the transforms below it, all read from content files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/scene/EulerAngles.h"
#include "engine/scene/Transform.h"
#include "support/AllocationCounter.h"
#include "support/EngineWorld.h"

namespace {

using engine::Animator;

// A content folder of its own per process, written by the test.
struct AnimContent {
    // The process id keeps test programs running side by side apart. Within one process the path
    // is the same for each instance, so two must not be alive together: the first to be destroyed
    // would delete the other's files.
    std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / ("anim-content-" + std::to_string(::getpid()));
    // Opening an output file does not create its folder, so the clips folder has to exist before
    // the first Write.
    AnimContent() { std::filesystem::create_directories(root / "clips"); }
    ~AnimContent() { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(root / (name + ".json")) << text;
    }
};

// Arm rises from y 0 to 2 over a second (linear) in "Rise"; "Idle" holds it
// at x 1; "Spin" turns the leg 90 degrees about y. The leg is keyed by Spin
// alone, so elsewhere it keeps its rest pose.
const char* kIdle = R"({"asset": "AnimationClip", "fields": {"length": 1, "loop": true, "ease": "linear",
  "tracks": [{"path": "Body/Arm", "times": [0], "position": [[1, 0, 0]]}]}})";
// There is no loop here, so past one second the arm stays at its last key, y 2. The blend back to
// Idle relies on that.
const char* kRise = R"({"asset": "AnimationClip", "fields": {"length": 1, "ease": "linear",
  "tracks": [{"path": "Body/Arm", "times": [0, 1], "position": [[1, 0, 0], [1, 2, 0]]}]}})";
// At a length of 0.5, normalized time runs twice as fast as seconds: 0.02 s is 0.04 of the clip.
const char* kSpin = R"({"asset": "AnimationClip", "fields": {"length": 0.5, "loop": true,
  "tracks": [{"path": "Leg", "times": [0], "rotation": [[0, 90, 0]]}]}})";
const char* kTail = R"({"asset": "AnimationClip", "fields": {"length": 1, "loop": true,
  "tracks": [{"path": "Tail", "times": [0], "position": [[0, 0, -1]]}]}})";
const char* kWave = R"({"asset": "AnimationClip", "fields": {"length": 1, "loop": true,
  "tracks": [{"path": "Body/Arm", "times": [0], "position": [[5, 0, 0]]}]}})";

// With height at its default of 1, neither Spin's way out (below 0) nor the overlay's way into
// Wave (above 5) is open, so a test has to set height to use them. Rise is left by exit time
// alone, without a condition. Wave has no transition out, so the overlay enters it once and stays.
const char* kController = R"({"asset": "AnimatorController", "fields": {
  "parameters": [{"name": "go", "type": "bool"}, {"name": "jump", "type": "trigger"},
                 {"name": "height", "type": "float", "defaultFloat": 1}],
  "layers": [{"name": "Base", "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "@clips/Idle"}, {"name": "Rise", "clip": "@clips/Rise"},
               {"name": "Spin", "clip": "@clips/Spin"}],
    "transitions": [
      {"from": "*", "to": "Spin", "duration": 0, "conditions": [{"parameter": "jump"}]},
      {"from": "Idle", "to": "Rise", "duration": 0, "conditions": [{"parameter": "go"}]},
      {"from": "Rise", "to": "Idle", "duration": 0.5, "exitTime": 1},
      {"from": "Spin", "to": "Idle", "duration": 0, "conditions": [{"parameter": "height", "mode": "less", "threshold": 0}]}]},
   {"name": "Overlay", "weight": 0.5, "defaultState": "Off",
    "states": [{"name": "Off", "clip": "@clips/Tail"}, {"name": "Wave", "clip": "@clips/Wave"}],
    "transitions": [{"from": "Off", "to": "Wave", "duration": 0, "conditions": [{"parameter": "go", "mode": "ifNot"},
                                                                              {"parameter": "height", "mode": "greater", "threshold": 5}]}]}]}})";

// The child names must match the track paths in the clips, and the looks-ups in the fixture below.
// The positions are the rest pose that a transform returns to when the playing state does not key
// it.
const char* kRig = R"({"name": "Rig", "components": [{"type": "Animator", "fields": {"controller": "@Rig"}}],
  "children": [{"name": "Body", "children": [{"name": "Arm", "position": [1, 0, 0]}]},
               {"name": "Leg", "position": [0, -1, 0]}, {"name": "Tail", "position": [0, 0, -1]}]})";

// The order of the members matters: each is built from those above it. Destruction runs the other
// way, so the content folder is removed only after the world that read from it is gone.
struct AnimatorRig : ::testing::Test {
    AnimContent content;
    // The comma operator writes all the files first and then yields the folder path as the single
    // argument, so the content is on disk before the world is constructed. Without the inner
    // parentheses these would be separate arguments.
    Tests::EngineWorld world{(content.Write("clips/Idle", kIdle), content.Write("clips/Rise", kRise),
                              content.Write("clips/Spin", kSpin), content.Write("clips/Wave", kWave), content.Write("clips/Tail", kTail),
                              content.Write("Rig", kController), content.root.string())};
    engine::Template tpl{nlohmann::json::parse(kRig), "rig.json", world.engine.Assets()};
    engine::SceneObject& rig = tpl.Instantiate(world.Scene());
    Animator& anim = *rig.GetComponent<Animator>();
    engine::Transform& arm = *rig.GetTransform().Find("Body")->Find("Arm");
    engine::Transform& leg = *rig.GetTransform().Find("Leg");
};

TEST_F(AnimatorRig, TransitionsFollowConditionsExitTimesAndBlendTheirPoses) {
    EXPECT_EQ(anim.CurrentStateName(0), "Idle");
    anim.Advance(0.1f);
    EXPECT_EQ(anim.CurrentStateName(0), "Idle") << "no condition holds yet";
    anim.SetBool("go", true);
    anim.Advance(0.1f);
    EXPECT_EQ(anim.CurrentStateName(0), "Rise");
    // Cleared now so that Idle, once reached again, does not leave for Rise at once and spoil the
    // checks on the blend.
    anim.SetBool("go", false);
    // The step that took the transition left Rise at its start, so this half second alone gives y
    // = 2 * 0.5 = 1; the earlier 0.1 s is not carried into the clip.
    anim.Advance(0.5f);
    EXPECT_NEAR(arm.LocalPosition().y, 1.0f, 1e-4f) << "half way up the linear rise";
    // The exit time (one length) starts a half-second blend back to Idle, whose
    // arm is at y 0: a quarter into it the pose is a quarter of the way there.
    anim.Advance(0.5f);
    EXPECT_TRUE(anim.IsInTransition(0));
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Rise")) << "the state being left is current";
    EXPECT_TRUE(anim.GetNextAnimatorStateInfo(0).IsName("Idle"));
    anim.Advance(0.125f);
    EXPECT_NEAR(arm.LocalPosition().y, 2.0f * 0.75f, 1e-4f) << "the rise holds its end, blended a quarter to Idle";
    // 0.125 + 0.375 is the blend's whole 0.5 s. These values are exact in binary, so the sum meets
    // the duration without a rounding gap.
    anim.Advance(0.375f);
    EXPECT_FALSE(anim.IsInTransition(0));
    EXPECT_EQ(anim.CurrentStateName(0), "Idle");
    EXPECT_NEAR(arm.LocalPosition().y, 0.0f, 1e-4f);
    anim.SetBool("go", true);
    anim.Advance(0.01f);
    EXPECT_EQ(anim.CurrentStateName(0), "Rise");
}

TEST_F(AnimatorRig, ATransitionOfTheStateBeingEnteredCutsItsBlendShort) {
    anim.SetBool("go", true);
    anim.Advance(0.1f);
    anim.SetBool("go", false);
    anim.Advance(1.0f);  // Rise's end starts the blend to Idle
    ASSERT_TRUE(anim.IsInTransition(0));
    // A fifth of the half-second blend: the arm would now be at about 2 * 0.8 = 1.6, far enough
    // from 0 for the last check to notice a blend that was not dropped.
    anim.Advance(0.1f);
    anim.SetBool("go", true);  // Idle, still being blended in, leaves for Rise
    anim.Advance(0.01f);
    EXPECT_FALSE(anim.IsInTransition(0));
    EXPECT_EQ(anim.CurrentStateName(0), "Rise");
    EXPECT_NEAR(arm.LocalPosition().y, 0.0f, 1e-4f) << "Rise from its start, no blend left";
}

TEST_F(AnimatorRig, ATriggerIsUsedUpByTheTransitionItLetsThroughAndWaitsUntilThen) {
    anim.SetTrigger("jump");
    // GetBool reads a trigger as well, which is how these tests see whether it is still pending.
    EXPECT_TRUE(anim.GetBool("jump"));
    anim.Advance(0.02f);
    EXPECT_EQ(anim.CurrentStateName(0), "Spin");
    EXPECT_FALSE(anim.GetBool("jump")) << "used up";
    // The dot product of two unit quaternions is 1 when they are the same rotation with the same
    // sign, so one number compares all four components.
    EXPECT_NEAR(glm::dot(leg.LocalRotation(), engine::EulerToQuat({0, 90, 0})), 1.0f, 1e-4f);
    // An any-state transition does not re-enter the state it is in: a trigger
    // set while in Spin stays pending, and is taken once Spin has been left.
    anim.SetTrigger("jump");
    anim.Advance(0.02f);
    // One step since Spin was entered: 0.02 / 0.5 = 0.04. A restart would have put it back to 0.
    EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.04f, 1e-6f) << "Spin went on, not restarted";
    EXPECT_TRUE(anim.GetBool("jump"));
    // Opens Spin's way to Idle, while the jump trigger is still pending. The next step goes no
    // further than Idle, and the trigger is taken by the step after that.
    anim.SetFloat("height", -1);
    anim.Advance(0.02f);
    EXPECT_EQ(anim.CurrentStateName(0), "Idle");
    EXPECT_EQ(leg.LocalPosition(), glm::vec3(0, -1, 0));
    EXPECT_NEAR(glm::dot(leg.LocalRotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-4f) << "unkeyed: back at rest";
    anim.Advance(0.02f);
    EXPECT_EQ(anim.CurrentStateName(0), "Spin");
    EXPECT_FALSE(anim.GetBool("jump"));
}

TEST_F(AnimatorRig, SpeedZeroFreezesTimeTransitionsAndPendingTriggers) {
    anim.SetBool("go", true);
    anim.Advance(0.1f);
    // A quarter of the one-second rise, reached before freezing, so the pose is in mid-movement
    // and any drift would show.
    anim.Advance(0.25f);
    const glm::vec3 pose = arm.LocalPosition();
    anim.SetSpeed(0);
    anim.SetTrigger("jump");
    // Half a second of frames: had time gone on, Rise would stand at 0.75 instead of 0.25, and the
    // trigger would have led to Spin.
    for (int i = 0; i < 30; ++i) anim.Advance(1.0f / 60);
    EXPECT_EQ(anim.CurrentStateName(0), "Rise");
    EXPECT_EQ(arm.LocalPosition(), pose);
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    EXPECT_TRUE(anim.GetBool("jump"));
    anim.SetSpeed(1);
    anim.Advance(1.0f / 60);
    EXPECT_EQ(anim.CurrentStateName(0), "Spin");
    // Speed scales time: at 2 a second of frames plays two of the clip.
    anim.SetSpeed(2);
    // Spin was entered by the step before and stands at 0, so 0.1 s at speed 2 is 0.2 s of a 0.5 s
    // clip: 0.4.
    anim.Advance(0.1f);
    EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5f);
}

TEST_F(AnimatorRig, ALaterLayerBlendsOverTheTransformsItKeysWithItsWeight) {
    // The bool go is still false, which the overlay's other condition asks for, so height alone
    // decides here. It also keeps the base layer in Idle, with the arm at x 1.
    anim.SetFloat("height", 10);
    anim.Advance(0.02f);
    EXPECT_EQ(anim.CurrentStateName(1), "Wave");
    // The overlay's weight is 0.5, so the arm lands half-way between Idle's 1 and Wave's 5, at 3.
    EXPECT_NEAR(arm.LocalPosition().x, 0.5f * 1 + 0.5f * 5, 1e-4f);
    EXPECT_EQ(leg.LocalPosition(), glm::vec3(0, -1, 0)) << "not keyed by Wave";
}

TEST_F(AnimatorRig, TheLatePhaseDrivesItWithTheFrameTimeAndReenablingStartsOver) {
    anim.SetBool("go", true);
    world.Frames(31);  // the first frame takes the transition, thirty more play half the rise
    EXPECT_EQ(anim.CurrentStateName(0), "Rise");
    // The tolerance is wider than in the other tests because half a second is summed here from
    // thirty rounded steps.
    EXPECT_NEAR(arm.LocalPosition().y, 1.0f, 1e-3f);
    rig.SetActive(false);
    // No frame runs between switching off and on, nor before the next checks, so the reset has to
    // happen in the activation itself and not in a later update.
    rig.SetActive(true);
    EXPECT_EQ(anim.CurrentStateName(0), "Idle");
    EXPECT_FALSE(anim.GetBool("go")) << "parameters back at their defaults";
    EXPECT_EQ(anim.GetFloat("height"), 1);
    world.Frames(1);
    EXPECT_NEAR(arm.LocalPosition().y, 0.0f, 1e-5f);
}

TEST_F(AnimatorRig, PlayingAllocatesNothing) {
    // One step before the counter exists, so that work done only on first use is not counted
    // against steady playing.
    anim.Advance(0.01f);
    Tests::AllocationCounter allocations;
    // The inputs change at different intervals so that many paths are walked: go is on for 20
    // steps of every 40, jump is set every 50, and height drops to -1 every 60 to let Spin go. At
    // 10, with go off, the overlay enters Wave.
    for (int i = 0; i < 200; ++i) {
        anim.SetBool("go", i % 40 < 20);
        if (i % 50 == 0) anim.SetTrigger("jump");
        anim.SetFloat("height", i % 60 == 0 ? -1.0f : 10.0f);
        anim.Advance(1.0f / 60);
        (void)anim.GetCurrentAnimatorStateInfo(0).IsName("Spin");
    }
    EXPECT_EQ(allocations.Count(), 0);
}

TEST(AnimatorContent, ABadControllerOrClipIsAContentErrorThatSaysWhatIsWrong) {
    // The file is a name below the content root without its extension, used both to write and to
    // load. The message is only a fragment that the error text must contain.
    struct Case {
        const char* file;
        const char* json;
        const char* message;
    };
    // The first case also has an empty condition list, yet the error is expected to name the
    // missing state. When adding a case, break one rule only, or the message may come from another
    // check.
    const Case cases[] = {
        {"Ctrl", R"({"asset": "AnimatorController", "fields": {"layers": [{"name": "L", "states": [{"name": "A", "clip": "@clips/Idle"}],
           "transitions": [{"to": "B", "conditions": []}]}]}})", "no state 'B'"},
        {"Ctrl", R"({"asset": "AnimatorController", "fields": {"layers": [{"name": "L", "states": [{"name": "A", "clip": "@clips/Idle"}],
           "transitions": [{"to": "A", "conditions": [{"parameter": "nope"}]}]}]}})", "no parameter 'nope'"},
        {"Ctrl", R"({"asset": "AnimatorController", "fields": {"parameters": [{"name": "f", "type": "float"}],
           "layers": [{"name": "L", "states": [{"name": "A", "clip": "@clips/Idle"}],
           "transitions": [{"to": "A", "conditions": [{"parameter": "f"}]}]}]}})", "'f' cannot be tested with \"if\""},
        {"Ctrl", R"({"asset": "AnimatorController", "fields": {"layers": [{"name": "L", "states": [{"name": "A"}]}]}})",
         "state 'A' needs a clip"},
        {"Ctrl", R"({"asset": "AnimatorController", "fields": {"layers": [{"name": "L", "states": [{"name": "A", "clip": "@clips/Idle"}],
           "transitions": [{"from": "A", "to": "A"}]}]}})", "needs a condition or an exit time"},
        {"Ctrl", R"({"asset": "AnimatorController", "fields": {"parameters": [{"name": "p", "type": "int"}],
           "layers": [{"name": "L", "states": [{"name": "A", "clip": "@clips/Idle"}]}]}})", "type must be"},
        {"clips/Bad", R"({"asset": "AnimationClip", "fields": {"length": 1,
           "tracks": [{"path": "Arm", "times": [0, 0.5, 0.4], "position": [[0,0,0],[0,0,0],[0,0,0]]}]}})",
         "times must rise strictly"},
        {"clips/Bad", R"({"asset": "AnimationClip", "fields": {"length": 1,
           "tracks": [{"path": "Arm", "times": [0, 2], "position": [[0,0,0],[0,0,0]]}]}})", "within the clip's length"},
        {"clips/Bad", R"({"asset": "AnimationClip", "fields": {"length": 1,
           "tracks": [{"path": "Arm", "times": [0, 1], "rotation": [[0,0,0]]}]}})", "needs one rotation per time"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a file written by the case before cannot be picked up. It is
        // declared before the world so that it outlives it.
        AnimContent content;
        // The controller cases refer to this clip; if it were not there, loading could fail over
        // the clip and not over the mistake being tested.
        content.Write("clips/Idle", kIdle);
        content.Write(c.file, c.json);
        Tests::EngineWorld world(content.root.string());
        try {
            world.engine.Assets().Load(c.file);
            // Reached only if Load did not throw. An exception of another type is not caught here
            // and ends the test with the remaining cases untried.
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
