/*
 * Ties a signal subscription to the lifetime of a scene object, given directly or through a
 * component.
 */
#include "core/signals/Signal.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace SignalsFramework {

Subscription& Subscription::AddTo(engine::SceneObject& object) {
    // The callback owns a copy, so the caller's handle may go first; mutable because Dispose
    // resets it.
    object.OnDestroyed([copy = *this]() mutable { copy.Dispose(); });
    return *this;
}

Subscription& Subscription::AddTo(engine::Component& component) { return AddTo(component.GetSceneObject()); }

}  // namespace SignalsFramework
