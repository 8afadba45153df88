/*
 * Instantiates a sound toggle under this object and stretches it over the slot. Awake throws on a
 * missing template or on one that makes no toggle or no rectangle, so Toggle() is non-null once
 * Awake has returned.
 */
#include "audio/SoundToggleSlot.h"

#include "audio/SoundToggle.h"
#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SoundToggleSlot>("SoundToggleSlot")
                     .Field("_template", &SoundToggleSlot::_template));

void SoundToggleSlot::Awake() {
    if (!_template) throw engine::ContentError(LogPrefix() + "needs _template");
    engine::SceneObject& made = GetSceneObject().GetScene().Instantiate(*_template, &GetTransform());
    _toggle = made.GetComponent<SoundToggle>();
    auto* rect = made.GetComponent<engine::RectTransform>();
    if (!_toggle || !rect) throw engine::ContentError(LogPrefix() + "_template must make a SoundToggle with a RectTransform");
    // Anchors on opposite corners with a zero sizeDelta give the child its parent's size, whatever
    // layout the template carried.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {0, 0};
}

}  // namespace Audio
