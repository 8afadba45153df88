#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/UiKinds.h"

namespace engine {

// Settings for a UI object and everything below it: alpha multiplies down
// the hierarchy; interactable and blocksPointer only ever turn off below a
// group that turned them off (unless ignoreParentGroups starts afresh).
// A group that does not block lets presses through its graphics to whatever
// lies under them, or to the game.
class CanvasGroup final : public Component {
public:
    CanvasGroup() { AddKinds(UiKind::kCanvasGroup); }

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksPointer = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
