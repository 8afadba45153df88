/*
 * Tweens a renderer's own colour towards one of two colours. Go stores the target and start time
 * and registers for updates; each update looks up the colour again, moves it a step and checks the
 * distance left. Arrival fires the signal and unregisters, and Force writes the target colour
 * directly.
 */
#include "core/tweening/ABColorTweener.h"

#include "core/tweening/TweenExt.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

namespace Tweening {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<ABColorTweener>("ABColorTweener")
                     .Field("_graphicToTween", &ABColorTweener::_graphicToTween)
                     .Field("_aColor", &ABColorTweener::_aColor)
                     .Field("_bColor", &ABColorTweener::_bColor)
                     .Field("_tweenType", &ABColorTweener::_tweenType)
                     .Field("_durationSpeed", &ABColorTweener::_durationSpeed));

glm::vec4* ABColorTweener::ColorOf(engine::Renderer& renderer) {
    // The pointer leads into the renderer itself, so writing through it recolours the object, and
    // it must not be kept beyond the renderer's life.
    if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(&renderer)) return &mesh->color;
    if (auto* text = dynamic_cast<engine::TextRenderer*>(&renderer)) return &text->color;
    return nullptr;
}

void ABColorTweener::Go(ABState state) {
    _nextState = state;
    _startTime = Now();
    StartUpdating();
}

void ABColorTweener::DoA() { Go(ABState::AState); }
void ABColorTweener::DoB() { Go(ABState::BState); }

void ABColorTweener::Force(ABState state) {
    Stop();
    if (engine::Renderer* r = _graphicToTween.Get())
        if (glm::vec4* color = ColorOf(*r)) *color = state == ABState::AState ? _aColor : _bColor;
    FireReached(state);
}

void ABColorTweener::ForceA() { Force(ABState::AState); }
void ABColorTweener::ForceB() { Force(ABState::BState); }

void ABColorTweener::OnSystemUpdate(float deltaTime) {
    engine::Renderer* r = _graphicToTween.Get();
    glm::vec4* color = r ? ColorOf(*r) : nullptr;
    if (!color) return;
    // Read afresh each update, so a target colour edited during the tween takes effect. The start
    // is the colour the last update left, not the one the tween began with.
    const glm::vec4& dest = _nextState == ABState::AState ? _aColor : _bColor;
    const float progress = Progress(_tweenType, _durationSpeed, deltaTime, _startTime);
    *color = TweenExt::DoOperation(_tweenType, *color, dest, progress);
    const glm::vec4 off = *color - dest;
    // Alpha counts like the other channels. One channel off by 0.001 gives 0.000001, still too
    // far; the limit is about 0.00001 in a single channel.
    if (glm::dot(off, off) < kArrivalSqrDistance) {
        FireReached(_nextState);
        StopUpdating();
    }
}

}  // namespace Tweening
