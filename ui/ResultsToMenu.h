#pragma once
#include "engine/scene/Component.h"

namespace UI {

// Where closing the results leads: straight back to the main menu. The one
// place to re-route when a screen comes between the results and the menu.
class ResultsToMenu final : public engine::Component {
protected:
    void Awake() override;
};

}  // namespace UI
