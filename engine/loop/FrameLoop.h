#pragma once
#include <vector>

namespace engine {

class Clock;
class Scene;
class RoutineScheduler;

enum class Phase { Fixed, Update, Late, Render };

// One frame: the fixed steps due (0..n), then the per-frame phase, then the
// late phase, then rendering, then end-of-frame routines and the deferred
// destructions. Per phase: components' engine callbacks, then the hooks,
// then the routines waiting for that phase.
class FrameLoop {
public:
    using Hook = void (*)(void* context);

    FrameLoop(Clock& clock, Scene& scene, RoutineScheduler& routines);

    // Long-lived per-phase callbacks that belong to no scene object (the
    // game's update dispatcher hangs its three ticks here).
    void AddHook(Phase phase, Hook hook, void* context);
    void RemoveHook(Phase phase, Hook hook, void* context);

    // Runs one frame of the given unscaled length. realSeconds is the wall
    // clock since start (headless runs pass game-independent fake time).
    void RunFrame(double unscaledSeconds, double realSeconds);

    int FixedStepsLastFrame() const { return fixedStepsLastFrame_; }

private:
    struct Entry {
        Hook hook;
        void* context;
    };
    void RunHooks(Phase phase);

    Clock& clock_;
    Scene& scene_;
    RoutineScheduler& routines_;
    std::vector<Entry> hooks_[4];
    int fixedStepsLastFrame_ = 0;
};

}  // namespace engine
