#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Triggers {
class DetectionTrigger;
}

namespace UI {

// Tells a preview cell it is centred when its collider enters the trigger
// at the centre, and that it no longer is when it leaves.
class SelectCellTA : public engine::Component {
public:
    engine::Ref<Triggers::DetectionTrigger> _detectionTrigger;

protected:
    void Start() override;
    virtual void Init() = 0;
};

}  // namespace UI
