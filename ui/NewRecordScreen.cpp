/*
 * Presents three profile values over a paused update system when the hub asks for the results.
 * Close is the normal way out: it commits the record and fires the event that carries the flow on.
 * Hide only takes the screen down.
 */
#include "ui/NewRecordScreen.h"

#include "core/tweening/ABCanvasFader.h"
#include "core/update/UpdateSystem.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "ui/DecimalText.h"

namespace UI {

using GM::Hub;
using Profile::PlayerProfile;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<NewRecordScreen>("NewRecordScreen")
                     .Field("_canvasFader", &NewRecordScreen::_canvasFader)
                     .Field("_hideScreenButton", &NewRecordScreen::_hideScreenButton)
                     .Field("_textCarrentValue", &NewRecordScreen::_textCarrentValue)
                     .Field("_textBestValue", &NewRecordScreen::_textBestValue)
                     .Field("_textNewBestValue", &NewRecordScreen::_textNewBestValue));

void NewRecordScreen::Awake() {
    if (!_canvasFader || !_hideScreenButton)
        throw engine::ContentError(LogPrefix() + "needs _canvasFader and _hideScreenButton");
    _canvasFader->ForceA();
    Hub::ShowResultRaceScreen.Subscribe([this] { Show(); }).AddTo(*this);
    _hideScreenButton->AddClickListener([this] { Close(); });
}

void NewRecordScreen::Show() {
    _canvasFader->ForceB();
    Hub::HideInGameScreen.Fire();
    UpdateSys::UpdateSystem::SetIsPaused(true);
    // The last record is only brought up to date on closing, so here it is
    // still the record from before this run.
    if (engine::Text* t = _textNewBestValue.Get()) SetDecimal(t->text, PlayerProfile::CurrentRecordValue());
    // If the record was 800 and the run reached 950, this reads 800 while the other two texts read
    // 950.
    if (engine::Text* t = _textBestValue.Get()) SetDecimal(t->text, PlayerProfile::LastRecordValue());
    if (engine::Text* t = _textCarrentValue.Get()) SetDecimal(t->text, PlayerProfile::CurrentValue());
}

// Leaves the stored record alone and fires nothing, so a caller can drop the screen without
// starting what follows a normal close.
void NewRecordScreen::Hide() { _canvasFader->ForceA(); }

void NewRecordScreen::Close() {
    _canvasFader->ForceA();
    // Stored before the event fires, so its listeners already find both records equal.
    PlayerProfile::SetLastRecordValue(PlayerProfile::CurrentRecordValue());
    Hub::HideResultRaceScreen.Fire();
}

// Read from the fader's canvas group, not from a flag, so a partly faded screen still counts as
// shown. The fader's object, when set, must also be active in the hierarchy.
bool NewRecordScreen::IsShown() const {
    const engine::CanvasGroup* cg = _canvasFader->_cg.Get();
    return cg && cg->alpha > 0 && (!_canvasFader->_cgGO || _canvasFader->_cgGO->ActiveInHierarchy());
}

}  // namespace UI
