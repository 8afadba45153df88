/*
 * Fades a canvas group between two opacities and switches its object and interactivity along the
 * way. Go applies the enabling options and hands destination, speed and delay to the timeline,
 * which each update then advances. On arrival the fader unregisters, applies the options of the
 * state reached, records that state and fires its signal. The Force methods skip the fade but
 * share the arrival options.
 */
#include "core/tweening/ABCanvasFader.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Tweening {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<ABCanvasFader>("ABCanvasFader")
                     .Field("_aState", &ABCanvasFader::_aState)
                     .Field("_enableGOOnA", &ABCanvasFader::_enableGOOnA)
                     .Field("_disableGOOnA", &ABCanvasFader::_disableGOOnA)
                     .Field("_enableInteractivityOnA", &ABCanvasFader::_enableInteractivityOnA)
                     .Field("_disableInteractivityOnA", &ABCanvasFader::_disableInteractivityOnA)
                     .Field("_delayBeforeA", &ABCanvasFader::_delayBeforeA)
                     .Field("_bState", &ABCanvasFader::_bState)
                     .Field("_enableGOOnB", &ABCanvasFader::_enableGOOnB)
                     .Field("_disableGOOnB", &ABCanvasFader::_disableGOOnB)
                     .Field("_enableInteractivityOnB", &ABCanvasFader::_enableInteractivityOnB)
                     .Field("_disableInteractivityOnB", &ABCanvasFader::_disableInteractivityOnB)
                     .Field("_delayBeforeB", &ABCanvasFader::_delayBeforeB)
                     .Field("_tweenType", &ABCanvasFader::_tweenType)
                     .Field("_durationSpeedToA", &ABCanvasFader::_durationSpeedToA)
                     .Field("_durationSpeedToB", &ABCanvasFader::_durationSpeedToB)
                     .Field("_tolerance", &ABCanvasFader::_tolerance)
                     .Field("_ignoreUpdateTimeScale", &ABCanvasFader::_ignoreUpdateTimeScale)
                     .Field("_cgGO", &ABCanvasFader::_cgGO)
                     .Field("_cg", &ABCanvasFader::_cg));

// Interactivity covers both taking presses and catching them: a panel that
// is not interactive lets presses through to what lies below, or the game.
void ABCanvasFader::SetInteractive(bool on) {
    if (engine::CanvasGroup* cg = _cg.Get()) {
        cg->interactable = on;
        cg->blocksPointer = on;
    }
}

void ABCanvasFader::SetActive(bool on) {
    if (engine::SceneObject* o = _cgGO.Get()) o->SetActive(on);
}

void ABCanvasFader::Go(ABState state) {
    const bool toA = state == ABState::AState;
    // Enabling happens at once, even before the delay has passed, so the panel is on while it
    // fades. Disabling waits for ApplyArrivalOptions, or the panel would vanish before its fade.
    if (toA ? _enableGOOnA : _enableGOOnB) SetActive(true);
    if (toA ? _enableInteractivityOnA : _enableInteractivityOnB) SetInteractive(true);
    timeline_.Begin(state, toA ? _aState : _bState, toA ? _durationSpeedToA : _durationSpeedToB,
                    toA ? _delayBeforeA : _delayBeforeB, Now());
    StartUpdating();
}

void ABCanvasFader::DoA() { Go(ABState::AState); }
void ABCanvasFader::DoB() { Go(ABState::BState); }

// With both options of a pair set, the later one in each order wins: on A the
// enabling, on B the disabling.
void ABCanvasFader::ApplyArrivalOptions(ABState state) {
    if (state == ABState::AState) {
        // The order of these lines settles conflicts: with both options of each pair set, the
        // object ends switched off but interactivity ends on.
        if (_enableGOOnA) SetActive(true);
        if (_disableGOOnA) SetActive(false);
        if (_disableInteractivityOnA) SetInteractive(false);
        if (_enableInteractivityOnA) SetInteractive(true);
    } else {
        if (_enableGOOnB) SetActive(true);
        if (_enableInteractivityOnB) SetInteractive(true);
        // Both disabling options come last here, so with all four set the object and the
        // interactivity end off.
        if (_disableGOOnB) SetActive(false);
        if (_disableInteractivityOnB) SetInteractive(false);
    }
}

void ABCanvasFader::ForceA() {
    // A fade still running would overwrite the opacity set below on its next update, so it is
    // ended first.
    Stop();
    if (engine::CanvasGroup* cg = _cg.Get()) cg->alpha = _aState;
    ApplyArrivalOptions(ABState::AState);
}

void ABCanvasFader::ForceB() {
    Stop();
    if (engine::CanvasGroup* cg = _cg.Get()) cg->alpha = _bState;
    ApplyArrivalOptions(ABState::BState);
}

void ABCanvasFader::OnSystemUpdate(float deltaTime) {
    engine::CanvasGroup* cg = _cg.Get();
    // The timeline does not advance without a group, so the delay is held and the arrival options
    // wait as well.
    if (!cg) return;
    const FadeSettings settings{_tweenType, _tolerance, _ignoreUpdateTimeScale};
    float opacity = cg->alpha;
    // The group's present opacity goes in and the new one comes back in the same variable. Both
    // time steps are passed along with the setting that chooses between them.
    const FadeTimeline::Step step = timeline_.Advance(settings, deltaTime, EngineDelta(), Now(), opacity);
    if (step == FadeTimeline::Step::Waiting) return;
    cg->alpha = opacity;
    if (step != FadeTimeline::Step::Arrived) return;
    StopUpdating();
    // Copied before the options run: switching objects can set off other code, and a fade begun
    // there would replace the timeline's target.
    const ABState reached = timeline_._nextState;
    ApplyArrivalOptions(reached);
    currentState_ = reached;
    FireReached(reached);
}

}  // namespace Tweening
