#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}

namespace UI {

// The soft-currency count beside its coin icon; set from the profile at start
// and at every run's start (a payout between runs shows on the next run), and
// written by the task screen while it counts a reward up.
class SoftCurrency final : public engine::Component {
public:
    engine::Ref<engine::Text> _softCurrencyText;

    engine::Text* SoftCurrencyText() const { return _softCurrencyText.Get(); }

    void Refresh();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace UI
