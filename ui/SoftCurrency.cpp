/*
 * Copies the balance from the profile into a text on two occasions, its own start and the in-game
 * screen's signal; nothing here listens for balance changes, so other code must call Refresh to
 * show one sooner.
 */
#include "ui/SoftCurrency.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "ui/DecimalText.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SoftCurrency>("SoftCurrency")
                     .Field("_softCurrencyText", &SoftCurrency::_softCurrencyText));

void SoftCurrency::Awake() {
    GM::Hub::ShowInGameScreen.Subscribe([this] { Refresh(); }).AddTo(*this);
}

void SoftCurrency::Start() { Refresh(); }

void SoftCurrency::Refresh() {
    if (engine::Text* t = _softCurrencyText.Get()) SetDecimal(t->text, Profile::PlayerProfile::InGameCurrency());
}

}  // namespace UI
