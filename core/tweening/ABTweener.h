#pragma once
#include "core/tweening/TweenType.h"
#include "core/tweening/Tweener.h"
#include "core/update/Updatables.h"

namespace Tweening {

// A tweener between two configured states. Other code only asks for a move to
// A or B, animated (DoA, DoB) or at once (ForceA, ForceB); the tweener then
// runs itself from the update system until it arrives and reports the arrival
// through OnAReached / OnBReached. Every member stops (leaves the update
// system) when its component is disabled.
//
// Time: "now" is the engine's scaled game time, which keeps running while the
// update system is paused, so time-based (Lerp, InOutBack) tweens progress
// during a pause; MoveTowards steps and delays use the update delta, which is
// 0 while paused, unless a member's ignore flag replaces it by the engine's
// frame time.
class ABTweener : public Tweener, public UpdateSys::IUpdatable {
public:
    SignalsFramework::Signal<> OnAReached{"OnAReached"};
    SignalsFramework::Signal<> OnBReached{"OnBReached"};

    // The last state reported as reached (not every member keeps it).
    virtual ABState CurrentState() const { return currentState_; }
    virtual void SetCurrentState(ABState state) { currentState_ = state; }

    virtual void DoA() = 0;
    virtual void DoB() = 0;
    virtual void ForceA() = 0;
    virtual void ForceB() = 0;

    void Stop() override { StopUpdating(); }

protected:
    void OnDisable() override { Stop(); }

    void StartUpdating();
    void StopUpdating();
    bool IsUpdating() const { return updating_; }

    double Now() const;
    // The engine's scaled frame time, for members told to ignore the
    // update system's (paused) delta.
    float EngineDelta() const;
    // The progress argument of TweenExt::DoOperation: `durationOrSpeed` is a
    // speed for MoveTowards (speed × delta) and a duration in seconds
    // otherwise ((now − start) / duration).
    float Progress(TweenType type, float durationOrSpeed, float delta, double startTime) const;
    void FireReached(ABState state);

    ABState currentState_ = ABState::AState;

private:
    bool updating_ = false;
};

}  // namespace Tweening
