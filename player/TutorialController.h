#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace Obstacle {
class DestructibleObstacle;
}

namespace PlayerControl {

// The tutorial's breakable obstacles: every run's start puts back those
// smashed in an earlier run.
class TutorialController final : public engine::Component {
public:
    std::vector<Obstacle::DestructibleObstacle*> m_Destructables;

protected:
    void Awake() override;
};

}  // namespace PlayerControl
