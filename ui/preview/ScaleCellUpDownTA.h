#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Triggers {
class DetectionTrigger;
}

namespace UI {

// Scales a preview cell up while its collider is inside the trigger and
// back down when it leaves.
class ScaleCellUpDownTA final : public engine::Component {
public:
    engine::Ref<Triggers::DetectionTrigger> _detectionTrigger;

protected:
    void Start() override;
};

}  // namespace UI
