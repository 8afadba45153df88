#include "engine/routine/Routine.h"

#include <new>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

// Size-class free lists for coroutine frames. Frames of one routine function
// always have the same size, so after the first few starts every frame comes
// from a free list. Main thread only, like everything that runs routines.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB; larger frames use the heap

// Frames of up to 1 KiB are made ahead at start-up, a few per size class, and
// every free list has room for many returns: a routine started for the first
// time during a run, or more of one at once than ever before, then takes a
// ready frame instead of asking the heap (about 60 KiB in all).
constexpr std::size_t kPrefilledClasses = 16;
constexpr std::size_t kPrefilledFrames = 8;
constexpr std::size_t kFreeListRoom = 64;

struct FramePool {
    std::vector<void*> free[kClasses];
    FramePool() {
        for (std::size_t cls = 1; cls < kClasses; ++cls) {
            free[cls].reserve(kFreeListRoom);
            if (cls >= kPrefilledClasses) continue;
            for (std::size_t i = 0; i < kPrefilledFrames; ++i) free[cls].push_back(::operator new(cls * kGranule));
        }
    }
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list) ::operator delete(p);
    }
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    if (cls >= kClasses) return ::operator new(size);
    auto& list = Pool().free[cls];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    return ::operator new(cls * kGranule);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    if (cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    Pool().free[cls].push_back(p);
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    child.promise().continuation = parent;
    RoutineScheduler::Current().SetRunningLeaf(child);
    return child;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
    auto& s = RoutineScheduler::Current();
    s.SuspendRunning(h, RoutineScheduler::Wait::Seconds, seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Current().SuspendRunning(h, RoutineScheduler::Wait::RealSeconds, seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Current().SuspendRunning(h, RoutineScheduler::Wait::NextFrame, 0);
}
void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Current().SuspendRunning(h, RoutineScheduler::Wait::EndOfFrame, 0);
}
void WaitForFixedStep::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Current().SuspendRunning(h, RoutineScheduler::Wait::FixedStep, 0);
}

}  // namespace engine
