#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
namespace Tweening {
class ABCanvasFader;
}

namespace UI {

// The results screen after a run: this run's distance, the record before it
// (best) and the record now (new best), over a paused game. Its continue
// control hides it, brings the stored last record up to date and fires
// HideResultRaceScreen, which leads on to the task settlement.
class NewRecordScreen final : public engine::Component {
public:
    engine::Ref<Tweening::ABCanvasFader> _canvasFader;  // state B shown, A hidden
    engine::Ref<engine::Button> _hideScreenButton;
    engine::Ref<engine::Text> _textCarrentValue;
    engine::Ref<engine::Text> _textBestValue;
    engine::Ref<engine::Text> _textNewBestValue;

    void Show();
    void Hide();
    // What the continue control does.
    void Close();
    bool IsShown() const;

protected:
    void Awake() override;
};

}  // namespace UI
