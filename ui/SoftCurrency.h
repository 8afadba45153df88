#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}

namespace UI {

// The soft-currency count beside its coin icon; set from the profile at start
// and written by the task screen when it pays out.
class SoftCurrency final : public engine::Component {
public:
    engine::Ref<engine::Text> _softCurrencyText;

    engine::Text* SoftCurrencyText() const { return _softCurrencyText.Get(); }

protected:
    void Start() override;
};

}  // namespace UI
