// The order of one frame: the fixed steps due (0..n), then the per-frame
// phase, the late phase, rendering, end-of-frame routines and the deferred
// destructions; within a phase, components first, then hooks, then the
// routines waiting for that phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneObject.h"

namespace {

// Components, hooks and routines append to this one list, so its order is the order in which they
// ran. It outlives each test, which is why SetUp clears it.
std::vector<std::string> g_log;

struct Recorder : engine::Component {
    Recorder() { UseEngineCallbacks(kUpdate | kFixedUpdate | kLateUpdate); }
    void Start() override { g_log.push_back("start"); }
    void FixedUpdate() override { g_log.push_back("fixed"); }
    void Update() override { g_log.push_back("update"); }
    void LateUpdate() override { g_log.push_back("late"); }
    void OnDestroy() override { g_log.push_back("destroyed"); }

    engine::Routine EveryFixedStep() {
        for (;;) {
            // The wait comes before the log entry, so starting the routine logs nothing and each
            // entry stands for one resumed step.
            co_await engine::WaitForFixedStep{};
            g_log.push_back("routine fixed");
        }
    }
    // Logs twice in a frame, once after the update hooks and once after rendering, and then waits
    // for the next frame.
    engine::Routine EveryFrame() {
        for (;;) {
            co_await engine::NextFrame{};
            g_log.push_back("routine frame");
            co_await engine::WaitForEndOfFrame{};
            g_log.push_back("routine end");
        }
    }
};

// The context pointer is the text to log. Hooks take a plain void pointer, hence the const_cast
// where they are added; the text is only read here.
void Note(void* what) { g_log.push_back(static_cast<const char*>(what)); }

class FrameLoopTest : public ::testing::Test {
protected:
    engine::Engine engine;
    Recorder* recorder = nullptr;

    // The hooks are added before any test body runs, so each test starts with four of them and
    // with a recorder that has not had its first frame.
    void SetUp() override {
        g_log.clear();
        recorder = engine.GetScene().CreateObject("recorder").AddComponent<Recorder>();
        engine::FrameLoop& loop = engine.Loop();
        loop.AddHook(engine::Phase::Fixed, &Note, const_cast<char*>("hook fixed"));
        loop.AddHook(engine::Phase::Update, &Note, const_cast<char*>("hook update"));
        loop.AddHook(engine::Phase::Late, &Note, const_cast<char*>("hook late"));
        loop.AddHook(engine::Phase::Render, &Note, const_cast<char*>("render"));
    }
    void TearDown() override { engine.GetScene().DestroyAll(); }
};

TEST_F(FrameLoopTest, PhasesRunInOrderWithTheFixedStepsDueFirst) {
    recorder->StartRoutine(recorder->EveryFixedStep());
    recorder->StartRoutine(recorder->EveryFrame());
    // Of the 0.045 seconds, 0.04 are stepped and 0.005 carry over to the next frame.
    engine.RunFrame(0.045);  // two 0.02 steps due
    EXPECT_EQ(engine.Loop().FixedStepsLastFrame(), 2);
    const std::vector<std::string> twoSteps = {
        "start",
        "fixed", "hook fixed", "routine fixed",
        "fixed", "hook fixed", "routine fixed",
        "update", "hook update", "routine frame",
        "late", "hook late",
        "render", "routine end"};
    EXPECT_EQ(g_log, twoSteps);

    // Without this the second comparison would also see the entries of the first frame.
    g_log.clear();
    engine.RunFrame(0.01);  // 0.055 of time, 0.04 stepped: none due
    EXPECT_EQ(engine.Loop().FixedStepsLastFrame(), 0);
    const std::vector<std::string> noStep = {"update", "hook update", "routine frame", "late", "hook late",
                                             "render", "routine end"};
    EXPECT_EQ(g_log, noStep);
}

TEST_F(FrameLoopTest, ADestructionAskedForDuringTheFrameHappensAfterEverythingElse) {
    recorder->StartRoutine(recorder->EveryFrame());
    engine.RunFrame(0.001);  // no step; the routine now waits for the next frame
    g_log.clear();
    engine.Loop().AddHook(
        engine::Phase::Update,
        [](void* r) {
            // The lambda captures nothing and reaches the recorder through the context pointer.
            // The check keeps it from asking twice for the same destruction.
            engine::SceneObject& o = static_cast<Recorder*>(r)->GetSceneObject();
            if (!o.IsDestroying()) o.GetScene().Destroy(o);
        },
        recorder);
    engine.RunFrame(0.001);
    ASSERT_FALSE(g_log.empty());
    // The destruction is asked for in the update phase, yet its entry comes last, behind the late
    // phase, rendering and the end-of-frame routine.
    EXPECT_EQ(g_log.back(), "destroyed");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "late"), 1) << "still alive through its late phase";
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "render"), 1);
}

TEST_F(FrameLoopTest, AHookIsAddedOnceAndRemovedByItsContext) {
    engine::FrameLoop& loop = engine.Loop();
    loop.AddHook(engine::Phase::Render, &Note, const_cast<char*>("render"));  // already there
    // Same phase and same function but another context, so this counts as a hook of its own.
    loop.AddHook(engine::Phase::Render, &Note, const_cast<char*>("second"));
    engine.RunFrame(0.001);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "render"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "second"), 1);
    g_log.clear();
    loop.RemoveHook(engine::Phase::Render, &Note, const_cast<char*>("render"));
    engine.RunFrame(0.001);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "render"), 0);
    // Removing one context leaves the other hook with the same function in place.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "second"), 1);
}

TEST_F(FrameLoopTest, ASlowedClockRunsTheStepsItsGameTimeOwes) {
    // Each frame of 1/60 s now gives 1/120 s of game time, about 0.0083, which is less than one
    // step. A frame therefore runs one step or none, and 25 of the 60 frames run one.
    engine.GetClock().SetTimeScale(0.5f);
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        engine.RunFrame(1.0 / 60.0);
        steps += engine.Loop().FixedStepsLastFrame();
    }
    EXPECT_EQ(steps, 25) << "half a second of game time in 0.02 steps";
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "fixed"), 25);
    // The update phase runs once per frame whatever the time scale is.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "update"), 60);
}

}  // namespace
