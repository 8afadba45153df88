#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Tweening {
class ABCanvasFader;
}

namespace UI {

// The screen between runs: the car carousel over the level, with the game
// paused. It has no controls of its own; the carousel's tap on an unlocked
// car hides it (HideMainMenu), and hiding it is what starts the run.
// Neither Show nor Hide checks the current state: a repeated ShowMainMenu
// repeats every step.
class MainMenu final : public engine::Component {
public:
    engine::Ref<Tweening::ABCanvasFader> _canvasFader;  // state B shown, A hidden

    void Show();
    void Hide();
    bool IsShown() const { return _shown; }

protected:
    void Awake() override;
    void Start() override { Show(); }

private:
    bool _shown = false;
};

}  // namespace UI
