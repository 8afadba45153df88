#include "ui/SoftCurrency.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "progression/PlayerProfile.h"
#include "ui/DecimalText.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SoftCurrency>("SoftCurrency")
                     .Field("_softCurrencyText", &SoftCurrency::_softCurrencyText));

void SoftCurrency::Start() {
    if (engine::Text* t = _softCurrencyText.Get()) SetDecimal(t->text, Profile::PlayerProfile::InGameCurrency());
}

}  // namespace UI
