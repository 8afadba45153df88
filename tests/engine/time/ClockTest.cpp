// The clock on its own, fed made-up frame sequences: how long frames are
// clamped and scaled, and how many fixed steps each frame owes, above all
// when the step length changes between frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/time/Clock.h"

namespace {

// Begins a frame and counts the fixed steps it owes.
int Frame(engine::Clock& clock, double seconds) {
    clock.BeginFrame(seconds, 0);
    int steps = 0;
    while (clock.NextFixedStep()) ++steps;
    clock.EndFixedSteps();
    return steps;
}

std::vector<int> Frames(engine::Clock& clock, int n, double seconds) {
    std::vector<int> steps;
    for (int i = 0; i < n; ++i) steps.push_back(Frame(clock, seconds));
    return steps;
}

TEST(Clock, SixtyHertzFramesRunFiftyHertzStepsWithoutDrift) {
    engine::Clock clock;
    const std::vector<int> steps = Frames(clock, 600, 1.0 / 60.0);
    int total = 0;
    for (int s : steps) {
        EXPECT_LE(s, 1);
        total += s;
    }
    EXPECT_EQ(total, 500) << "ten seconds of 0.02 steps";
    EXPECT_NEAR(clock.Time(), 10.0, 1e-6);
    EXPECT_NEAR(clock.FixedTime(), 10.0, 1e-6);
}

TEST(Clock, ALongFrameIsClampedToTheMaximumDelta) {
    engine::Clock clock;
    clock.SetMaximumDeltaTime(0.1f);
    EXPECT_EQ(Frame(clock, 0.5), 5) << "0.1 s of 0.02 steps, not 25";
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(clock.UnscaledTime(), 0.1, 1e-6);
    EXPECT_EQ(Frame(clock, -1.0), 0) << "a negative frame counts as none";
    EXPECT_NEAR(clock.Time(), 0.1, 1e-6);
}

TEST(Clock, TimeScaleScalesFrameTimeButNotUnscaledTime) {
    engine::Clock clock;
    clock.SetTimeScale(0.5f);
    Frame(clock, 0.1);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(clock.Time(), 0.05, 1e-6);
    EXPECT_NEAR(clock.UnscaledTime(), 0.1, 1e-6);
    clock.SetTimeScale(-2);
    EXPECT_EQ(clock.TimeScale(), 0.0f) << "no negative scale";
    EXPECT_EQ(Frame(clock, 0.1), 0) << "time stands still";
}

TEST(Clock, InsideAFixedStepDeltaAndTimeAreTheStepsOwn) {
    engine::Clock clock;
    clock.BeginFrame(0.05, 0);
    ASSERT_TRUE(clock.NextFixedStep());
    EXPECT_TRUE(clock.InFixedStep());
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.02f);
    EXPECT_NEAR(clock.Time(), 0.02, 1e-6);
    ASSERT_TRUE(clock.NextFixedStep());
    EXPECT_NEAR(clock.Time(), 0.04, 1e-6);
    EXPECT_FALSE(clock.NextFixedStep());
    clock.EndFixedSteps();
    EXPECT_FALSE(clock.InFixedStep());
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.05f);
    EXPECT_NEAR(clock.Time(), 0.05, 1e-6);
}

// Slow motion as the game makes it: a twentieth of the time scale and of the
// step, set in the per-frame phase after a frame's steps have run.
TEST(Clock, ShrinkingTheStepCarriesTheSameFractionOfAStepOver) {
    engine::Clock clock;
    EXPECT_EQ(Frame(clock, 0.035), 1);  // 0.015 left over: three quarters of a step
    clock.SetTimeScale(0.05f);
    clock.SetFixedDeltaTime(0.001f);
    EXPECT_NEAR(clock.Time() - clock.FixedTime(), 0.00075, 1e-8) << "three quarters of the new step";
    // The next slowed frame is 0.00083 s of game time: one step, not the
    // fifteen the unscaled leftover would have cost.
    EXPECT_EQ(Frame(clock, 1.0 / 60.0), 1);
    for (int s : Frames(clock, 240, 1.0 / 60.0)) EXPECT_LE(s, 1);
}

TEST(Clock, GrowingTheStepKeepsFixedTimeMovingForward) {
    engine::Clock clock;
    clock.SetFixedDeltaTime(0.001f);
    EXPECT_EQ(Frame(clock, 0.0105), 10);  // 0.0005 left over: half a step
    const double lastStep = clock.FixedTime();
    clock.SetFixedDeltaTime(0.02f);
    EXPECT_NEAR(clock.Time() - clock.FixedTime(), 0.01, 1e-7) << "half of the new step";
    EXPECT_EQ(Frame(clock, 0.011), 1) << "the half step left and a little more than half a step of frame";
    EXPECT_GT(clock.FixedTime(), lastStep);
    EXPECT_LE(clock.FixedTime(), clock.Time() + 1e-9);
    EXPECT_EQ(Frame(clock, 0.018), 0) << "0.019 owed";
    EXPECT_EQ(Frame(clock, 0.002), 1);
}

TEST(Clock, AStepChangeOnAStepBoundaryOwesNothing) {
    // Thirty slowed frames end a hair short of or past a step boundary
    // through rounding; growing the step there must not cost the next step.
    engine::Clock clock;
    clock.SetTimeScale(0.05f);
    clock.SetFixedDeltaTime(0.001f);
    Frames(clock, 30, 1.0 / 60.0);  // 0.025 s of game time, 25 steps
    clock.SetTimeScale(1);
    clock.SetFixedDeltaTime(0.02f);
    EXPECT_EQ(Frame(clock, 0.02), 1);
}

TEST(Clock, AnUnchangedOrTooShortStepLength) {
    engine::Clock clock;
    Frame(clock, 0.03);
    const double fixed = clock.FixedTime();
    clock.SetFixedDeltaTime(0.02f);
    EXPECT_EQ(clock.FixedTime(), fixed) << "setting the same length moves nothing";
    clock.SetFixedDeltaTime(0);
    EXPECT_FLOAT_EQ(clock.FixedDeltaTime(), 1e-5f);
}

}  // namespace
