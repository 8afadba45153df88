/*
 * Drives one frame by calling the clock, the scene, the registered hooks and the routine scheduler
 * in a set order. Hooks are plain function and context pairs kept in one list per phase and called
 * in the order they were added. The fixed-step loop runs until the clock reports no further step
 * due, and the per-frame phases follow it once.
 */
#include "engine/loop/FrameLoop.h"

#include <algorithm>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

namespace engine {

FrameLoop::FrameLoop(Clock& clock, Scene& scene, RoutineScheduler& routines)
    : clock_(clock), scene_(scene), routines_(routines) {}

void FrameLoop::AddHook(Phase phase, Hook hook, void* context) {
    auto& list = hooks_[static_cast<int>(phase)];
    // Adding the same pair twice to a phase keeps one entry, so it is called once per pass.
    for (const Entry& e : list)
        if (e.hook == hook && e.context == context) return;
    list.push_back({hook, context});
}

void FrameLoop::RemoveHook(Phase phase, Hook hook, void* context) {
    auto& list = hooks_[static_cast<int>(phase)];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Entry& e) { return e.hook == hook && e.context == context; }),
               list.end());
}

void FrameLoop::RunHooks(Phase phase) {
    const auto& list = hooks_[static_cast<int>(phase)];
    // The size is read again on each turn, so a hook appended to this phase by a running hook is
    // called in the same pass.
    for (size_t i = 0; i < list.size(); ++i) list[i].hook(list[i].context);
}

void FrameLoop::RunFrame(double unscaledSeconds, double realSeconds) {
    clock_.BeginFrame(unscaledSeconds, realSeconds);
    scene_.RunStarts();

    // Cleared first, so a frame with no step due reports 0.
    fixedStepsLastFrame_ = 0;
    while (clock_.NextFixedStep()) {
        ++fixedStepsLastFrame_;
        scene_.RunFixedUpdates();
        RunHooks(Phase::Fixed);
        routines_.RunFixedStep();
    }
    clock_.EndFixedSteps();

    scene_.RunStarts();
    scene_.RunUpdates();
    RunHooks(Phase::Update);
    routines_.RunFrame();

    scene_.RunLateUpdates();
    RunHooks(Phase::Late);

    RunHooks(Phase::Render);
    routines_.RunEndOfFrame();
    scene_.FlushDestroyed();
}

}  // namespace engine
