/*
 * Decides whether a component is usable, testing null first because the later checks dereference
 * the pointer.
 */
#include "core/util/EngineExt.h"

#include "engine/scene/SceneObject.h"

namespace Utility {

bool EngineExt::IsActive(const engine::Component* component) {
    return component && !component->GetSceneObject().IsDestroying() && component->IsActiveAndEnabled();
}

}  // namespace Utility
