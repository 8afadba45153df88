/*
 * Forwards the start and the completion of one tweener to a list of others. Creation subscribes a
 * handler to each of the two events, and both end in the same loop with opposite directions.
 */
#include "core/tweening/TweenWhileTweening.h"

#include "core/tweening/ABTweener.h"
#include "engine/content/TypeRegistry.h"

namespace Tweening {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<TweenWhileTweening>("TweenWhileTweening")
                     .Field("_eventsTweener", &TweenWhileTweening::_eventsTweener)
                     .Field("_inverted", &TweenWhileTweening::_inverted)
                     .Field("_manipulatedTweeners", &TweenWhileTweening::_manipulatedTweeners));

void TweenWhileTweening::Awake() {
    Tweener* watched = _eventsTweener.Get();
    if (!watched) return;
    // The flag is read when the event fires, so a later change of _inverted counts from the next
    // event.
    watched->OnStarted.Subscribe([this] { Drive(!_inverted); }).AddTo(*this);
    watched->OnComplete.Subscribe([this] { Drive(_inverted); }).AddTo(*this);
}

void TweenWhileTweening::Drive(bool towardsB) {
    for (const auto& ref : _manipulatedTweeners) {
        ABTweener* t = ref.Get();
        // An empty or destroyed entry is skipped; the rest of the list is still driven.
        if (!t) continue;
        if (towardsB) t->DoB();
        else t->DoA();
    }
}

}  // namespace Tweening
