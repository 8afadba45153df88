#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace UI {

// A step arrow beside a preview row. Taps are tested against its area, not
// its visibility: a hidden arrow's area still counts as the arrow.
class PreviewArrow final : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _rect;        // the tap area (its object's when empty)
    engine::Ref<engine::SceneObject> _gameObject;    // shown and hidden (its object when empty)

    bool IsOverPreviewArrow(glm::vec2 screenPosition) const;
    void Toggle(bool shown);
    bool IsShown() const;
};

}  // namespace UI
