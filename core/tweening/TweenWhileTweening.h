#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Tweening {

class Tweener;
class ABTweener;

// Drives a list of tweeners from another one: when the watched tweener starts,
// each of them goes to B; when it completes, each goes back to A (the other
// way round with _inverted). Subscribes once, at creation, for its lifetime.
class TweenWhileTweening final : public engine::Component {
public:
    engine::Ref<Tweener> _eventsTweener;
    bool _inverted = false;
    std::vector<engine::Ref<ABTweener>> _manipulatedTweeners;

protected:
    void Awake() override;

private:
    void Drive(bool towardsB);
};

}  // namespace Tweening
