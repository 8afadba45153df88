#pragma once
#include <cstdint>

namespace engine {

// The engine's clock. Frame time is the unscaled frame time times the time
// scale; inside a fixed step DeltaTime() answers the fixed step length.
class Clock {
public:
    float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double Time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double UnscaledTime() const { return unscaledTime_; }
    double RealtimeSinceStartup() const { return realtime_; }
    double FixedTime() const { return fixedTime_; }
    uint64_t FrameCount() const { return frameCount_; }
    bool InFixedStep() const { return inFixedStep_; }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    // Changes the fixed step length (at least 1e-5 s). The game time not yet
    // covered by a fixed step is rescaled by new length / old length, so the
    // same fraction of a step carries over: shrinking the step twentyfold for
    // slow motion must not run twenty catch-up steps in the next frame.
    void SetFixedDeltaTime(float d);
    // The longest frame time taken into account (longer frames are clamped,
    // so a hitch does not run dozens of fixed steps).
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float d) { maximumDeltaTime_ = d; }

    // Frame pacing as the game sets it; the windowed loop honours it.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int VSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int n) { vSyncCount_ = n; }

    // Frame loop only.
    void BeginFrame(double unscaledSeconds, double realSeconds);
    // Advances fixed time by one step if game time has reached it.
    bool NextFixedStep();
    void EndFixedSteps() { inFixedStep_ = false; }
    // Drops the fixed time not yet stepped: the next step falls a whole
    // step after now, as at the very start. A world loaded alone begins so,
    // whenever it loads, instead of inheriting the old world's leftover.
    void RestartFixedSteps() { fixedTime_ = time_; }

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realtime_ = 0;
    double fixedTime_ = 0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
};

}  // namespace engine
