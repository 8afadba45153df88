#pragma once
#include <coroutine>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class Clock;
class Component;

// Keeps started routines and resumes them in their phases. One per engine.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();

    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle& handle);
    void StopAllOf(const Component* owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t ActiveCount() const { return active_; }

    void RunFrame();       // game-time seconds, real seconds, one frame
    void RunFixedStep();   // after each fixed step
    void RunEndOfFrame();  // after rendering

    // Called by the wait awaiters for the routine that is running now.
    enum class Wait { None, Seconds, RealSeconds, NextFrame, EndOfFrame, FixedStep };
    void SuspendRunning(std::coroutine_handle<> leaf, Wait wait, double until);
    void SetRunningLeaf(std::coroutine_handle<> leaf);

    static RoutineScheduler& Current();

private:
    struct Entry {
        Routine::Handle root;
        std::coroutine_handle<> leaf;
        Ref<Component> owner;
        bool hasOwner = false;
        Wait wait = Wait::None;
        double until = 0;
        uint64_t frame = 0;
        uint64_t serial = 0;  // the resume pass during which it last waited
        uint32_t generation = 1;
        bool running = false;
        bool stopRequested = false;
    };
    void Resume(uint32_t index);
    void Finish(uint32_t index);
    template <class Pred>
    void ResumeWhere(Wait wait, Pred pred);

    const Clock& clock_;
    std::vector<Entry> entries_;  // index 0 unused
    std::vector<uint32_t> free_;
    std::vector<uint32_t> runningStack_;
    size_t active_ = 0;
    uint64_t passSerial_ = 0;
};

}  // namespace engine
