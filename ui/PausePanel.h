#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
}
namespace Tweening {
class ABCanvasFader;
}

namespace UI {

class MainMenu;
class NewRecordScreen;

// Escape or the system back gesture. In a run it pauses the game under a
// small panel whose controls resume the run or leave it for the menu; with
// the panel up it resumes; in the menu it saves the profile and asks the
// program to end.
class PausePanel final : public engine::Component {
public:
    engine::Ref<Tweening::ABCanvasFader> _canvasFader;  // state B shown, A hidden
    engine::Ref<engine::Button> _resumeButton;
    engine::Ref<engine::Button> _menuButton;
    engine::Ref<MainMenu> _mainMenu;
    engine::Ref<NewRecordScreen> _results;

    PausePanel() { UseEngineCallbacks(kUpdate); }  // hears the key while paused

    void Back();
    void Pause();
    void Resume();
    // Ends the run where it stands and goes to the menu, past the results.
    void LeaveToMenu();
    bool IsShown() const { return _shown; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool InRun() const;

    bool _shown = false;
    bool _playerAlive = false;  // spawned and not yet on the road
    float _timeScale = 1.0f;    // the time scale the pause replaced
};

}  // namespace UI
