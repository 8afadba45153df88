#pragma once
#include "core/signals/Signal.h"
#include "engine/scene/Component.h"

namespace Tweening {

// Base of every tweener: the events others watch (TweenWhileTweening drives
// tweeners from another one's start and completion) and whether it runs.
class Tweener : public engine::Component {
public:
    SignalsFramework::Signal<> OnStarted{"OnStarted"};
    SignalsFramework::Signal<> OnTween{"OnTween"};
    SignalsFramework::Signal<> OnComplete{"OnComplete"};

    bool IsRunning = false;

    // Stops animating where the value is.
    virtual void Stop() = 0;
};

}  // namespace Tweening
