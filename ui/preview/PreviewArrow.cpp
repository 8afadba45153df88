/*
 * Tests taps against a rectangle and switches an object on or off; both references fall back to
 * the arrow's own object, and the hit test never looks at the shown state.
 */
#include "ui/preview/PreviewArrow.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<PreviewArrow>("PreviewArrow")
                     .Field("_rect", &PreviewArrow::_rect)
                     .Field("_gameObject", &PreviewArrow::_gameObject));

bool PreviewArrow::IsOverPreviewArrow(glm::vec2 screenPosition) const {
    const engine::RectTransform* rect = _rect ? _rect.Get() : GetSceneObject().GetComponent<engine::RectTransform>();
    // With neither an assigned rectangle nor one on the object, no point counts as over the arrow.
    return rect && rect->ContainsScreenPoint(screenPosition);
}

void PreviewArrow::Toggle(bool shown) {
    engine::SceneObject* o = _gameObject ? _gameObject.Get() : &GetSceneObject();
    o->SetActive(shown);
}

bool PreviewArrow::IsShown() const {
    const engine::SceneObject* o = _gameObject ? _gameObject.Get() : &GetSceneObject();
    return o->ActiveSelf();
}

}  // namespace UI
