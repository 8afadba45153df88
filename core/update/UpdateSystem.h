#pragma once
#include "core/update/Updatables.h"
#include "engine/util/PtrSet.h"

namespace engine {
class Clock;
class Engine;
}

namespace UpdateSys {

// The game's central update dispatcher: one call per kind per tick instead of
// one engine callback per component. Registration is buffered: Start/Stop
// only touch the buffers, which are applied at the start of the next tick of
// that kind, so objects may start or stop themselves and others from inside
// a call. While paused, every registered object is still called, with 0.
class UpdateSystem {
public:
    static void StartUpdate(IUpdatable* o);
    static void StopUpdate(IUpdatable* o);
    static void StartFixedUpdate(IFixedUpdatable* o);
    static void StopFixedUpdate(IFixedUpdatable* o);
    static void StartLateUpdate(ILateUpdatable* o);
    static void StopLateUpdate(ILateUpdatable* o);
    static void StartSecondFixedUpdate(ISecondFixedUpdatable* o);
    static void StopSecondFixedUpdate(ISecondFixedUpdatable* o);

    static bool IsPaused();
    static void SetIsPaused(bool paused);

    // Hooks the three ticks into the engine's fixed, per-frame and late phases.
    // The program calls it once, before the first scene loads.
    static void Init(engine::Engine& engine);

    // For tests and reports: live set sizes (after the last tick's buffers).
    static size_t UpdatableCount();
    static size_t FixedUpdatableCount();
    static size_t LateUpdatableCount();
    static bool IsLive(const IUpdatable* o);
    // Forgets every registration and clears the pause (test isolation).
    static void ResetForTests();

    // One tick of each list with the given clock's delta (0 while paused);
    // the hooks Init installs call them with the engine's own clock.
    static void TickUpdate(const engine::Clock& clock);
    static void TickFixedUpdate(const engine::Clock& clock);
    static void TickLateUpdate(const engine::Clock& clock);

private:
    friend class IUpdatable;
    friend class IFixedUpdatable;
    friend class ILateUpdatable;
    friend class ISecondFixedUpdatable;
    static void Forget(IUpdatable* o);
    static void Forget(IFixedUpdatable* o);
    static void Forget(ILateUpdatable* o);
    static void Forget(ISecondFixedUpdatable* o);
};

}  // namespace UpdateSys
