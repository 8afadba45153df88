/*
 * Registers three small components by name and hangs their work on lifecycle callbacks: two log
 * their object's name, the third switches its object off.
 */
#include "core/debug/DebugComponents.h"

#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"

namespace Utility {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<DebugEnabled>("DebugEnabled"));
LR_REGISTER_TYPE(TypeRegistry::Component<DebugDisabled>("DebugDisabled"));
LR_REGISTER_TYPE(TypeRegistry::Component<DisableOnAwake>("DisableOnAwake"));

void DebugEnabled::OnEnable() { engine::Log::Info("Object " + Name() + " enabled"); }

void DebugDisabled::OnDisable() { engine::Log::Info("Disabled object " + Name()); }

// Acts on the whole object, not on this component alone.
void DisableOnAwake::Awake() { GetSceneObject().SetActive(false); }

}  // namespace Utility
