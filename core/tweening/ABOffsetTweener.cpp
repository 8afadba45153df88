/*
 * Slides the edges of a UI rectangle from wherever they are to the insets of the requested state.
 * The rectangle stores a position and a size, so the code converts these to lower-left and
 * upper-right offsets, blends the offsets, and converts back on every update. It reports only the
 * reached signal and leaves IsRunning alone.
 */
#include "core/tweening/ABOffsetTweener.h"

#include <algorithm>

#include "core/tweening/TweenExt.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Tweening {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<ABOffsetTweener>("ABOffsetTweener")
                     .Field("_rectTransform", &ABOffsetTweener::_rectTransform)
                     .Field("_ALeftTop", &ABOffsetTweener::_ALeftTop)
                     .Field("_ARightBottom", &ABOffsetTweener::_ARightBottom)
                     .Field("_BLeftTop", &ABOffsetTweener::_BLeftTop)
                     .Field("_BRightBottom", &ABOffsetTweener::_BRightBottom)
                     .Field("_tweenDuration", &ABOffsetTweener::_tweenDuration));

// With position 10, size 100 and pivot 0.5 on one axis, the lower offset is 10 - 50 = -40 and the
// upper one 10 + 50 = 60.
glm::vec2 ABOffsetTweener::OffsetMin(const engine::RectTransform& r) { return r.anchoredPosition - r.sizeDelta * r.pivot; }

glm::vec2 ABOffsetTweener::OffsetMax(const engine::RectTransform& r) {
    return r.anchoredPosition + r.sizeDelta * (glm::vec2(1.0f) - r.pivot);
}

// Offsets are set keeping the rectangle's anchors, as the anchors decide what
// the margins are measured from.
static void SetOffsets(engine::RectTransform& r, glm::vec2 offsetMin, glm::vec2 offsetMax) {
    // The size must be set first, because the position is worked out from it: offsets -40 and 60
    // give size 100, then position -40 + 50 = 10.
    r.sizeDelta = offsetMax - offsetMin;
    r.anchoredPosition = offsetMin + r.sizeDelta * r.pivot;
}

void ABOffsetTweener::Go(ABState state) {
    _nextState = state;
    if (engine::RectTransform* r = _rectTransform.Get()) {
        // Taken once per request, which keeps the blend linear; a request in mid-tween starts from
        // the current edges and takes the full duration again.
        _fromMin = OffsetMin(*r);
        _fromMax = OffsetMax(*r);
    }
    _startTime = Now();
    StartUpdating();
}

void ABOffsetTweener::DoA() { Go(ABState::AState); }
void ABOffsetTweener::DoB() { Go(ABState::BState); }

void ABOffsetTweener::Force(ABState state) {
    if (engine::RectTransform* r = _rectTransform.Get()) SetOffsets(*r, TargetMin(state), TargetMax(state));
    Stop();
}

void ABOffsetTweener::ForceA() { Force(ABState::AState); }
void ABOffsetTweener::ForceB() { Force(ABState::BState); }

void ABOffsetTweener::OnSystemUpdate(float) {
    engine::RectTransform* r = _rectTransform.Get();
    if (!r) return;
    // The clamp makes a late update land on exactly 1, so the last blend uses the full target
    // offsets.
    const float t = std::clamp(static_cast<float>((Now() - _startTime) / _tweenDuration), 0.0f, 1.0f);
    SetOffsets(*r, TweenExt::LerpClamped(_fromMin, TargetMin(_nextState), t),
               TweenExt::LerpClamped(_fromMax, TargetMax(_nextState), t));
    if (t >= 1.0f) {
        FireReached(_nextState);
        Stop();
    }
}

}  // namespace Tweening
