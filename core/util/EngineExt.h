#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Utility {

// Small helpers on components.
class EngineExt {
public:
    // The component exists (is not destroyed or being destroyed) and is
    // active and enabled in the scene.
    static bool IsActive(const engine::Component* component);
    template <class T>
    static bool IsActive(const engine::Ref<T>& component) {
        return IsActive(component.Get());
    }
    // "TypeName:: (ObjectName) ": the prefix of the framework's log lines.
    static std::string ComponentName(const engine::Component& component) { return component.LogPrefix(); }
};

}  // namespace Utility
