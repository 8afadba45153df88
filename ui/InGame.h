#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}
namespace Tweening {
class ABCanvasFader;
}

namespace UI {

// The in-game panel (distance, currency, hold hint). Hidden at creation and
// under the menu and results, shown at once when a run starts. The hold hint
// follows the profile's Hold flag on the engine's own frame callback, so it
// keeps up while the update system is paused and while the panel fades.
class InGame final : public engine::Component {
public:
    engine::Ref<Tweening::ABCanvasFader> _canvasFader;  // state B shown, A hidden
    engine::Ref<engine::SceneObject> _hold;             // the hold hint

    InGame() { UseEngineCallbacks(kUpdate); }

    void Show();
    void Hide(bool instantly);

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace UI
