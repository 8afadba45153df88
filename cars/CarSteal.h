#pragma once
#include "core/update/Updatables.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace Cars {

class CarController;

// The steal of a locked car model: while the character rides a locked car,
// a timed routine runs its progress bar down and, if the character is still
// on board 0.2 s after the wait, unlocks the model.
class CarSteal final : public engine::Component, public UpdateSys::IUpdatable {
public:
    // Starts the steal (the character has just landed). It runs at once up to
    // its first wait, so its first signals come before AttachmentComplete.
    void Begin();
    // The touch was released: the steal stops, the car stops skidding and
    // the bar hides (its root too, unless the done mark shows). Releasing
    // before the steal completes leaves the model locked.
    void OnRelease();
    // The level is cleared: every car's bar goes away.
    void OnLevelCleanUp();
    // The car goes back to its pool: the bar goes with it, so the car comes
    // out again with no canvas of its own shown and no stale done mark.
    void OnDecommission();
    // A steal routine (the wait or the completion after it) is running.
    bool IsStealing() const;
    // The bar's countdown: FillDuration when a steal starts, down by the
    // frame time while it runs.
    float FillStartTimer() const { return m_FillStartTimer; }
    // Both fill images get the countdown's share of FillDuration (every
    // physics step; nothing when neither has changed since the last write).
    void UpdateBarFill();

    // The bar's tilt, registered from the start of a steal until its
    // countdown has run a second past its end (a bar hidden by a release is
    // counted down but not tilted).
    void OnSystemUpdate(float deltaTime) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine StealYourCar();
    engine::Routine StealCarDone();
    void Stop();
    void HideBar();

    CarController* m_Car = nullptr;
    float m_FillStartTimer = 0;
    // The countdown and duration the fill images were last written for.
    bool m_FillWritten = false;
    float m_FilledAtTimer = 0;
    float m_FilledAtDuration = 0;
    bool m_TiltBar = false;  // the bar shows: its frames tilt it
    engine::RoutineHandle m_StealRoutine;
    engine::RoutineHandle m_StealDoneRoutine;
};

}  // namespace Cars
