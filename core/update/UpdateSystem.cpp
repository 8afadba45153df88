/*
 * Keeps a live set per update kind and calls its objects once per tick with a delta that is 0
 * while paused. Start and Stop write only to that kind's buffers; the tick merges them into the
 * live set, then walks it. Destruction is the exception: the interface destructors remove the
 * object from the sets at once, even in the middle of a walk. All kinds share one State, which
 * also holds the pause flag.
 */
#include "core/update/UpdateSystem.h"

#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/util/StackTrace.h"

namespace UpdateSys {
namespace {

// Live set, insert buffer and remove buffer of one kind. An object is never
// in both buffers: Start removes it from the remove buffer, Stop from the
// insert buffer.
template <class T>
struct Kind {
    engine::PtrSet<T> live, insert, remove;
    // Tells Forget that a walk is under way, when positions in the live set must not shift.
    bool iterating = false;

    // Room for every object a level registers at once (a few hundred pooled
    // cars, effects and screen parts), so registering never allocates during play.
    static constexpr size_t kRoom = 512;
    Kind() {
        live.Reserve(kRoom);
        insert.Reserve(kRoom);
        remove.Reserve(kRoom);
    }

    // The last call before a tick wins: Stop followed by Start leaves a live object live, because
    // its pending removal is erased.
    void Start(T* o) {
        insert.Insert(o);
        remove.Erase(o);
    }
    void Stop(T* o) {
        remove.Insert(o);
        insert.Erase(o);
    }
    // The buffers share no object, so the order of the two loops does not change the result.
    void ApplyBuffers() {
        for (T* o : remove) live.Erase(o);
        remove.Clear();
        for (T* o : insert) live.Insert(o);
        insert.Clear();
    }
    // Cannot wait for the next tick, since the pointer is about to dangle. During a walk the slot
    // is only blanked: erasing it could move another object past the index and change the size the
    // loop has already read.
    void Forget(T* o) {
        insert.Erase(o);
        remove.Erase(o);
        if (iterating) live.Blank(o);
        else live.Erase(o);
    }

    // Calls every live object; one that throws is logged and removed at the
    // next tick. The live set is not changed while it is iterated.
    template <class Call>
    void Tick(const char* errorPrefix, Call call) {
        // Has to come before the size is read. From here on, Start and Stop reach only the
        // buffers, so an object stopped by an earlier one in this walk is still called this time.
        ApplyBuffers();
        iterating = true;
        const size_t n = live.Size();
        for (size_t i = 0; i < n; ++i) {
            T* o = live[i];
            if (!o) continue;  // destroyed during this tick
            try {
                call(o);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string(errorPrefix) + e.what() + " Stack: " + engine::StackOf(e));
                // Goes through the remove buffer like any other stop, so the walk carries on with
                // the next object, and a later Start before the next tick keeps the failing object
                // registered.
                Stop(o);
            } catch (...) {
                engine::Log::Error(std::string(errorPrefix) + "unknown error Stack: " + engine::CaptureStackTrace(1));
                Stop(o);
            }
        }
        // The walk is over, so the slots blanked by Forget can be closed up and the live set holds
        // no null between ticks.
        iterating = false;
        live.CompactBlanks();
    }

    void Reset() {
        live.Clear();
        insert.Clear();
        remove.Clear();
    }
};

struct State {
    Kind<IUpdatable> update;
    Kind<IFixedUpdatable> fixed;
    Kind<ISecondFixedUpdatable> secondFixed;
    Kind<ILateUpdatable> late;
    bool paused = false;
};

// Built on first use, so objects can register before Init has installed the hooks.
State& S() {
    static State s;
    return s;
}

float FrameDelta(const engine::Clock& clock) { return S().paused ? 0.0f : clock.DeltaTime(); }

}  // namespace

// The derived part is already gone when these run, so Forget may use the pointer only as an
// address. An object with several interfaces leaves each list through that interface's own
// destructor.
IUpdatable::~IUpdatable() { UpdateSystem::Forget(this); }
IFixedUpdatable::~IFixedUpdatable() { UpdateSystem::Forget(this); }
ILateUpdatable::~ILateUpdatable() { UpdateSystem::Forget(this); }
ISecondFixedUpdatable::~ISecondFixedUpdatable() { UpdateSystem::Forget(this); }

void UpdateSystem::StartUpdate(IUpdatable* o) { S().update.Start(o); }
void UpdateSystem::StopUpdate(IUpdatable* o) { S().update.Stop(o); }
void UpdateSystem::StartFixedUpdate(IFixedUpdatable* o) { S().fixed.Start(o); }
void UpdateSystem::StopFixedUpdate(IFixedUpdatable* o) { S().fixed.Stop(o); }
void UpdateSystem::StartLateUpdate(ILateUpdatable* o) { S().late.Start(o); }
void UpdateSystem::StopLateUpdate(ILateUpdatable* o) { S().late.Stop(o); }
void UpdateSystem::StartSecondFixedUpdate(ISecondFixedUpdatable* o) { S().secondFixed.Start(o); }
void UpdateSystem::StopSecondFixedUpdate(ISecondFixedUpdatable* o) { S().secondFixed.Stop(o); }

void UpdateSystem::Forget(IUpdatable* o) { S().update.Forget(o); }
void UpdateSystem::Forget(IFixedUpdatable* o) { S().fixed.Forget(o); }
void UpdateSystem::Forget(ILateUpdatable* o) { S().late.Forget(o); }
void UpdateSystem::Forget(ISecondFixedUpdatable* o) { S().secondFixed.Forget(o); }

bool UpdateSystem::IsPaused() { return S().paused; }
void UpdateSystem::SetIsPaused(bool paused) { S().paused = paused; }

// Counts what is live now; objects waiting in the insert buffer are not included.
size_t UpdateSystem::UpdatableCount() { return S().update.live.Size(); }
size_t UpdateSystem::FixedUpdatableCount() { return S().fixed.live.Size(); }
size_t UpdateSystem::LateUpdatableCount() { return S().late.live.Size(); }
bool UpdateSystem::IsLive(const IUpdatable* o) { return S().update.live.Contains(o); }

void UpdateSystem::ResetForTests() {
    State& s = S();
    s.update.Reset();
    s.fixed.Reset();
    s.secondFixed.Reset();
    s.late.Reset();
    s.paused = false;
}

void UpdateSystem::TickUpdate(const engine::Clock& clock) {
    // Read once per tick: if an object pauses the game during the walk, those after it still get
    // the old delta, and 0 arrives with the next tick.
    const float dt = FrameDelta(clock);
    S().update.Tick("[Update] Unhandled ex:: ", [dt](IUpdatable* o) { o->OnSystemUpdate(dt); });
}

void UpdateSystem::TickLateUpdate(const engine::Clock& clock) {
    const float dt = FrameDelta(clock);
    S().late.Tick("[Update] Unhandled ex:: ", [dt](ILateUpdatable* o) { o->OnSystemLateUpdate(dt); });
}

void UpdateSystem::TickFixedUpdate(const engine::Clock& clock) {
    const float dt = S().paused ? 0.0f : clock.FixedDeltaTime();
    S().fixed.Tick("[FixedUpdate] Unhandled ex:: ", [dt](IFixedUpdatable* o) { o->OnSystemFixedUpdate(dt); });
    // This kind applies its buffers only now, so an object started by a fixed update above is
    // already called in the same step.
    S().secondFixed.Tick("[FixedUpdate] Unhandled ex:: ",
                         [dt](ISecondFixedUpdatable* o) { o->OnSystemSecondFixedUpdate(dt); });
}

void UpdateSystem::Init(engine::Engine& engine) {
    auto& loop = engine.Loop();
    void* clock = &engine.GetClock();
    // The hooks capture nothing; the clock reaches them as the untyped argument, so the engine's
    // clock must live as long as the hooks run.
    loop.AddHook(engine::Phase::Fixed, [](void* c) { TickFixedUpdate(*static_cast<const engine::Clock*>(c)); }, clock);
    loop.AddHook(engine::Phase::Update, [](void* c) { TickUpdate(*static_cast<const engine::Clock*>(c)); }, clock);
    loop.AddHook(engine::Phase::Late, [](void* c) { TickLateUpdate(*static_cast<const engine::Clock*>(c)); }, clock);
}

}  // namespace UpdateSys
