/*
 * Turns the hub's signal that hides the race results into the one that shows the main menu.
 */
#include "ui/ResultsToMenu.h"

#include "engine/content/TypeRegistry.h"
#include "flow/Hub.h"

namespace UI {

using GM::Hub;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<ResultsToMenu>("ResultsToMenu"));

void ResultsToMenu::Awake() {
    Hub::HideResultRaceScreen.Subscribe([] { Hub::ShowMainMenu.Fire(); }).AddTo(*this);
}

}  // namespace UI
