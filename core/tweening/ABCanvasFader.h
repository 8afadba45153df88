#pragma once
#include "core/tweening/ABTweener.h"
#include "core/tweening/FadeTimeline.h"
#include "engine/scene/Object.h"

namespace engine {
class CanvasGroup;
class SceneObject;
}  // namespace engine

namespace Tweening {

// Shows and hides a screen panel by fading its canvas group's opacity between
// state A (hidden, 0 by default) and state B (shown, 1). Each state may switch
// the panel's object on or off and its interactivity (whether its controls
// take presses) on or off, when the fade sets off and when it arrives. By
// default it fades on the engine's frame time, so a panel still fades while
// the update system is paused under a menu or the results.
class ABCanvasFader final : public ABTweener {
public:
    // ---- "A State" ----
    float _aState = 0.0f;
    bool _enableGOOnA = false;
    bool _disableGOOnA = false;
    bool _enableInteractivityOnA = false;
    bool _disableInteractivityOnA = false;
    float _delayBeforeA = 0.0f;
    // ---- "B State" ----
    float _bState = 1.0f;
    bool _enableGOOnB = false;
    bool _disableGOOnB = false;
    bool _enableInteractivityOnB = false;
    bool _disableInteractivityOnB = false;
    float _delayBeforeB = 0.0f;
    // ---- "Tweening settings" ----
    TweenType _tweenType = TweenType::MoveTowards;
    float _durationSpeedToA = 1.0f;  // a speed for MoveTowards, seconds for Lerp
    float _durationSpeedToB = 1.0f;
    float _tolerance = 0.0f;
    bool _ignoreUpdateTimeScale = true;
    // ---- "Components" ----
    engine::Ref<engine::SceneObject> _cgGO;  // switched by the GO options
    engine::Ref<engine::CanvasGroup> _cg;    // whose opacity and interactivity are tweened

    void DoA() override;
    void DoB() override;
    // Jump to the state's opacity and apply its options, without a signal
    // and without changing CurrentState.
    void ForceA() override;
    void ForceB() override;

    void OnSystemUpdate(float deltaTime) override;

    // The fade in progress (destination, delay left, start time).
    const FadeTimeline& Timeline() const { return timeline_; }

private:
    void Go(ABState state);
    void ApplyArrivalOptions(ABState state);
    void SetInteractive(bool on);
    void SetActive(bool on);

    FadeTimeline timeline_;
};

}  // namespace Tweening
