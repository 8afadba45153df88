/*
 * Flies the hook from the hand to the target car, then draws the character after it and attaches
 * it. Shoot starts Pull as a routine on the character and keeps its handle; while IsAttaching
 * finds that routine running, Player starts no second pull. Pull reads the target afresh in each
 * pass, and on arrival or loss of the target it hides the hook and clears the handle.
 */
#include "player/HookAttach.h"

#include <algorithm>

#include "core/tweening/CurveLerp.h"
#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "player/Player.h"

namespace PlayerControl {

using GM::Hub;

bool HookAttach::IsAttaching() const { return _routine && _player.GetEngine().Routines().IsRunning(_routine); }

void HookAttach::Shoot() {
    Hub::HookShot.Fire();
    // A pull that ends inside the starting call has already cleared the handle.
    const engine::RoutineHandle h = _player.StartRoutine(Pull());
    _routine = _player.GetEngine().Routines().IsRunning(h) ? h : engine::RoutineHandle{};
}

// The pull is timed from the hook's start, not from its arrival: a hook
// flight longer than _currencyLerpDuration snaps the character onto the car
// as soon as the hook arrives.
engine::Routine HookAttach::Pull() {
    const engine::Clock& clock = _player.GetEngine().GetClock();
    const FlightVisuals& visuals = _player.Visuals();
    engine::Transform& self = *_player._transform;
    Hub::AttachmentStarted.Fire();
    const double start = clock.Time();
    float percentage = 0;
    bool success = false;
    _timerHookAnim = 0;
    visuals.SetHook(true);

    for (;;) {
        Cars::CarController* target = _player.JumpTarget();
        // The target can be cleared between frames, for instance when the character dies; success
        // then stays false and nothing is attached.
        if (!target || !target->IsCommissioned()) break;
        const float lerpTime = _player._lerpTime;
        const float t = Tweening::CurveLerp::Advance(_timerHookAnim, clock.DeltaTime(), lerpTime);
        const glm::vec3 from = _player._targetStart ? _player._targetStart->Position() : self.Position();
        if (engine::SceneObject* hook = _player._hook.Get())
            hook->GetTransform().SetPosition(
                Tweening::CurveLerp::At(from, target->Position(), t, _player.LerpCurve, _player._lerpOffset));
        if (_timerHookAnim >= lerpTime) {
            percentage = _player._currencyLerpDuration > 0
                             ? static_cast<float>((clock.Time() - start) / _player._currencyLerpDuration)
                             : 1.0f;
            engine::Transform* point = target->_playerAttachmentPoint;
            const glm::vec3 anchor = (point ? point->Position() : target->Position()) +
                                     glm::vec3(0.0f, self.LocalScale().y, 0.0f);
            // Each mix starts from the current position, so the steps compound: percentages of 0.6
            // and then 0.7 cover 88% of the way to a still anchor.
            self.SetPosition(glm::mix(self.Position(), anchor, std::clamp(percentage, 0.0f, 1.0f)));
        }
        if (percentage >= 1) {
            success = true;
            break;
        }
        // The rope is switched on after this wait, so a pull that ends in its first pass never
        // shows it.
        co_await engine::NextFrame{};
        visuals.SetRope(true);
        _ropePoints[0] = _player._targetStart ? _player._targetStart->Position() : self.Position();
        if (engine::SceneObject* hook = _player._hook.Get()) _ropePoints[1] = hook->GetTransform().Position();
    }

    if (success) {
        // No wait separates this from the loop's target check, so the null test is not repeated.
        Cars::CarController* target = _player.JumpTarget();
        if (engine::SceneObject* trace = target->_hookTrace.Get()) trace->SetActive(false);
        _player.ForceAttachTo(target);
    }
    visuals.SetHook(false);
    _routine = {};
}

}  // namespace PlayerControl
