/*
 * Runs coroutines in slots, resuming each one when the phase it waits for comes round. Start fills
 * a slot and runs the routine at once; its awaiters reach the scheduler through Current() and
 * record the wait with SuspendRunning. The Run methods, called once per phase, scan the slots with
 * ResumeWhere, and Resume ends a routine that is done, was asked to stop or recorded no wait.
 * Finish frees the slot and destroys the root frame. The stack of running indices lets one routine
 * start another from inside its own run.
 */
#include "engine/routine/RoutineScheduler.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {
RoutineScheduler* g_scheduler = nullptr;
}

// Slot 0 is created here and never handed out, so index 0 in a RoutineHandle can mean no routine.
RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock), entries_(1) {
    // Room for the routines of a busy scene; the free list can hold every entry.
    entries_.reserve(64);
    free_.reserve(64);
    g_scheduler = this;
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
    if (g_scheduler == this) g_scheduler = nullptr;
}

RoutineScheduler& RoutineScheduler::Current() {
    if (!g_scheduler) throw std::logic_error("no routine scheduler is running");
    return *g_scheduler;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.Valid()) return {};
    if (owner && !owner->IsActiveAndEnabled()) {
        Log::Warning(owner->LogPrefix() + "Routine not started: the component is inactive or disabled");
        return {};
    }
    g_scheduler = this;
    uint32_t index;
    if (free_.empty()) {
        index = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    } else {
        index = free_.back();
        free_.pop_back();
    }
    Entry& e = entries_[index];
    e.root = routine.Release();
    e.leaf = e.root;
    e.owner = owner;
    e.hasOwner = owner != nullptr;
    e.wait = Wait::None;
    e.stopRequested = false;
    ++active_;
    // The handle is built before Resume, which can start other routines, grow entries_ and leave e
    // dangling. If the routine ends during this first run, the returned handle is already stale.
    const RoutineHandle handle{index, e.generation};
    Resume(index);
    return handle;
}

void RoutineScheduler::Resume(uint32_t index) {
    runningStack_.push_back(index);
    entries_[index].running = true;
    entries_[index].wait = Wait::None;
    std::coroutine_handle<> leaf = entries_[index].leaf;
    leaf.resume();
    runningStack_.pop_back();
    // The entry is looked up again by index, as the routine may have started others and moved
    // entries_.
    Entry& e = entries_[index];
    e.running = false;
    if (e.root.done() || e.stopRequested || e.wait == Wait::None) {
        if (e.root.done() && e.root.promise().error && !e.stopRequested) {
            try {
                std::rethrow_exception(e.root.promise().error);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Routine stopped by an error: ") + ex.what());
            } catch (...) {
                Log::Error("Routine stopped by an unknown error");
            }
        }
        Finish(index);
    }
}

void RoutineScheduler::Finish(uint32_t index) {
    Entry& e = entries_[index];
    if (!e.root) return;
    Routine::Handle root = e.root;
    e.root = {};
    e.leaf = {};
    e.owner = nullptr;
    e.hasOwner = false;
    e.wait = Wait::None;
    // Raising the generation makes handles to the ended routine stale before its slot can be
    // reused.
    ++e.generation;
    free_.push_back(index);
    --active_;
    root.destroy();  // locals' destructors may stop other routines: entry is already free
}

void RoutineScheduler::SuspendRunning(std::coroutine_handle<> leaf, Wait wait, double param) {
    if (runningStack_.empty()) throw std::logic_error("a routine waited outside the scheduler");
    Entry& e = entries_[runningStack_.back()];
    e.leaf = leaf;
    e.wait = wait;
    e.frame = clock_.FrameCount();
    e.serial = passSerial_;
    switch (wait) {
        case Wait::Seconds: e.until = clock_.Time() + param; break;
        case Wait::RealSeconds: e.until = clock_.RealtimeSinceStartup() + param; break;
        default: e.until = 0; break;
    }
}

// Only the leaf changes when a child is awaited; the root stays the frame that Resume checks for
// completion and Finish destroys.
void RoutineScheduler::SetRunningLeaf(std::coroutine_handle<> leaf) {
    if (!runningStack_.empty()) entries_[runningStack_.back()].leaf = leaf;
}

void RoutineScheduler::Stop(RoutineHandle& handle) {
    if (handle.index == 0 || handle.index >= entries_.size()) return;
    Entry& e = entries_[handle.index];
    // A mismatch means the slot has moved on to another routine, which must be left alone; the
    // caller's handle is still cleared.
    if (e.generation == handle.generation && e.root) {
        if (e.running) e.stopRequested = true;  // the frame is on the stack: end it when it yields
        else Finish(handle.index);
    }
    handle = {};
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.index == 0 || handle.index >= entries_.size()) return false;
    const Entry& e = entries_[handle.index];
    return e.generation == handle.generation && e.root && !e.stopRequested;
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    if (!owner) return;
    for (uint32_t i = 1; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.root || !e.hasOwner) continue;
        Component* o = e.owner.Get();
        // A null owner here belonged to a component that no longer exists, so that routine is
        // ended too, whichever owner was asked for.
        if (o != owner && o) continue;
        if (e.running) e.stopRequested = true;
        else Finish(i);
    }
}

void RoutineScheduler::StopAll() {
    for (uint32_t i = 1; i < entries_.size(); ++i) {
        if (!entries_[i].root) continue;
        if (entries_[i].running) entries_[i].stopRequested = true;
        else Finish(i);
    }
}

template <class Pred>
void RoutineScheduler::ResumeWhere(Wait wait, Pred pred) {
    // A routine that waits again during this pass, or is started during it,
    // carries this pass's serial and is left for the next pass.
    const uint64_t pass = ++passSerial_;
    // Slots appended during the pass lie beyond n, while reused ones below it are held back by
    // their serial.
    const size_t n = entries_.size();
    for (uint32_t i = 1; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.root || e.running || e.wait != wait || e.serial >= pass || !pred(e)) continue;
        if (e.hasOwner && !e.owner) {  // owner destroyed
            Finish(i);
            continue;
        }
        Resume(i);
    }
}

void RoutineScheduler::RunFrame() {
    g_scheduler = this;
    const uint64_t frame = clock_.FrameCount();
    const double now = clock_.Time();
    const double real = clock_.RealtimeSinceStartup();
    ResumeWhere(Wait::NextFrame, [&](const Entry& e) { return e.frame < frame; });
    // The frame test works across the three passes, where the serial cannot. A routine resumed by
    // the NextFrame pass that then waits zero seconds has an older serial than this pass but the
    // same frame, so it stays suspended until the next frame. The 1e-9 margin absorbs rounding in
    // the summed times.
    ResumeWhere(Wait::Seconds, [&](const Entry& e) { return e.frame < frame && now >= e.until - 1e-9; });
    ResumeWhere(Wait::RealSeconds, [&](const Entry& e) { return e.frame < frame && real >= e.until - 1e-9; });
}

void RoutineScheduler::RunFixedStep() {
    g_scheduler = this;
    ResumeWhere(Wait::FixedStep, [](const Entry&) { return true; });
}

void RoutineScheduler::RunEndOfFrame() {
    g_scheduler = this;
    ResumeWhere(Wait::EndOfFrame, [](const Entry&) { return true; });
}

}  // namespace engine
