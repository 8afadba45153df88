#pragma once
#include "engine/scene/Component.h"

namespace Utility {

// Logs "Object <name> enabled" whenever it is enabled.
class DebugEnabled final : public engine::Component {
protected:
    void OnEnable() override;
};

// Logs "Disabled object <name>" whenever it is disabled.
class DebugDisabled final : public engine::Component {
protected:
    void OnDisable() override;
};

// Deactivates its own scene object at creation.
class DisableOnAwake final : public engine::Component {
protected:
    void Awake() override;
};

}  // namespace Utility
