/*
 * Polls the back key each frame and picks an action from the current state: resume, quit or pause.
 * Pausing stops both the update system and the clock's time scale, and Resume restores both.
 * Leaving for the menu goes through Resume first, then ends the run by hub events.
 */
#include "ui/PausePanel.h"

#include "core/tweening/ABCanvasFader.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "flow/Hub.h"
#include "flow/ProgramRequests.h"
#include "progression/PlayerProfile.h"
#include "ui/MainMenu.h"
#include "ui/NewRecordScreen.h"

namespace UI {

using GM::Hub;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<PausePanel>("PausePanel")
                     .Field("_canvasFader", &PausePanel::_canvasFader)
                     .Field("_resumeButton", &PausePanel::_resumeButton)
                     .Field("_menuButton", &PausePanel::_menuButton)
                     .Field("_mainMenu", &PausePanel::_mainMenu)
                     .Field("_results", &PausePanel::_results));

void PausePanel::Awake() {
    if (!_canvasFader || !_resumeButton || !_menuButton || !_mainMenu)
        throw engine::ContentError(LogPrefix() + "needs _canvasFader, _resumeButton, _menuButton and _mainMenu");
    _canvasFader->ForceA();
    _resumeButton->AddClickListener([this] { Resume(); });
    _menuButton->AddClickListener([this] { LeaveToMenu(); });
    Hub::PlayerSpawned.Subscribe([this](PlayerControl::Player*) { _playerAlive = true; }).AddTo(*this);
    Hub::PlayerHitGround.Subscribe([this] { _playerAlive = false; }).AddTo(*this);
    Hub::GameOver.Subscribe([this] { _playerAlive = false; }).AddTo(*this);
}

void PausePanel::Update() {
    if (GetEngine().GetInput().KeyPressedThisFrame(engine::Key::Back)) Back();
}

// A live player is not enough: the menu, the results or any other pause of the update system also
// rules a run out. `_results` is optional and counts as not shown when unset.
bool PausePanel::InRun() const {
    return _playerAlive && !_mainMenu->IsShown() && !UpdateSystem::IsPaused() && !(_results && _results->IsShown());
}

void PausePanel::Back() {
    // Tested first, because the panel's own pause makes InRun false.
    if (_shown) {
        Resume();
    } else if (_mainMenu->IsShown()) {
        // Saved before the request to quit.
        Profile::PlayerProfile::SaveData();
        GM::ProgramRequests::Quit();
    } else if (InRun()) {
        Pause();
    }
}

void PausePanel::Pause() {
    // A second pause would store the stopped scale of 0 in `_timeScale`, and Resume would then
    // leave time standing.
    if (_shown) return;
    _shown = true;
    _canvasFader->ForceB();
    UpdateSystem::SetIsPaused(true);
    // Routines and timers count scaled time: stop it, so nothing of the run
    // goes on behind the panel.
    engine::Clock& clock = GetEngine().GetClock();
    _timeScale = clock.TimeScale();
    clock.SetTimeScale(0.0f);
}

void PausePanel::Resume() {
    if (!_shown) return;
    _shown = false;
    _canvasFader->ForceA();
    // Puts back the scale found at the pause, so a run at 0.5 goes on at 0.5 and not at 1.
    GetEngine().GetClock().SetTimeScale(_timeScale);
    UpdateSystem::SetIsPaused(false);
}

void PausePanel::LeaveToMenu() {
    if (!_shown) return;
    // Time and updates are restored before the run is ended; otherwise the clock would stay at 0
    // in the menu. The menu then pauses the update system again itself.
    Resume();
    // The run ends as a run does (the character back in its pool, the level
    // rebuilt), then the menu replaces the results.
    Hub::GameOver.Fire();
    if (NewRecordScreen* results = _results.Get()) results->Hide();
    Hub::ShowMainMenu.Fire();
}

}  // namespace UI
