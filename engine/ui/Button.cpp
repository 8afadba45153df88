/*
 * Tracks whether the control is held, counts clicks and runs its listeners. Pointer events and the
 * canvas's layout pass both end in ApplyTint, which writes the result into the graphic on the same
 * object.
 */
#include "engine/ui/Button.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<Button>("Button")
                     .Field("interactable", &Button::interactable)
                     .Field("pressedTint", &Button::pressedTint)
                     .Field("disabledTint", &Button::disabledTint));

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    // Counted before the listeners run, so one that reads ClickCount() already sees this click.
    ++clicks_;
    // A listener may add or clear listeners: run the ones present at the click.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) listeners_[i]();
}

void Button::ApplyTint() {
    Graphic* g = GetSceneObject().GetComponent<Graphic>();
    if (!g) return;
    // Not interactable wins over pressed. White multiplies to no change, so releasing restores the
    // graphic's own colour.
    g->tint = !interactable ? disabledTint : pressed_ ? pressedTint : glm::vec4(1.0f);
}

}  // namespace engine
