/*
 * Switches between menu and run by firing hub events around a pause of the update system. Show
 * covers the run's panel and pauses; Hide undoes that and then fires the events that prepare and
 * spawn the player. Start calls Show, so the scene opens in the menu.
 */
#include "ui/MainMenu.h"

#include "core/tweening/ABCanvasFader.h"
#include "core/update/UpdateSystem.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "flow/Hub.h"

namespace UI {

using GM::Hub;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<MainMenu>("MainMenu").Field("_canvasFader", &MainMenu::_canvasFader));

void MainMenu::Awake() {
    if (!_canvasFader) throw engine::ContentError(LogPrefix() + "needs _canvasFader");
    Hub::ShowMainMenu.Subscribe([this] { Show(); }).AddTo(*this);
    Hub::HideMainMenu.Subscribe([this] { Hide(); }).AddTo(*this);
}

void MainMenu::Show() {
    _shown = true;
    _canvasFader->ForceB();
    Hub::HideInGameScreen.Fire();
    UpdateSys::UpdateSystem::SetIsPaused(true);
    Hub::ShowCarPreview.Fire();
}

void MainMenu::Hide() {
    _shown = false;
    // The tap that started the run is not also the run's first touch.
    Hub::ConsumeNextInput.Fire();
    _canvasFader->ForceA();
    Hub::ShowInGameScreen.Fire();
    UpdateSys::UpdateSystem::SetIsPaused(false);
    Hub::HideCarPreview.Fire();
    Hub::PrepareTutorial.Fire();
    // Comes last, when the menu is down and updates run again.
    Hub::SpawnPlayer.Fire();
}

}  // namespace UI
