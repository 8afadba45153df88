#pragma once
#include "road/GenericLink.h"

namespace Obstacle {
class GenericObstacle;
}

namespace Levels {

// An obstacle's place in a lane row's chain. Obstacles make and reuse these
// components on their own object (GenericObstacle::CreateLink).
class ObstacleLink final : public GenericLink {
public:
    void Init(Obstacle::GenericObstacle* owner) { m_Owner = owner; }
    Obstacle::GenericObstacle* Owner() const { return m_Owner; }

    float CurrentSpeed() const override { return 0; }
    glm::vec3 Position() const override;
    Bounds GetBounds() const override;
    bool IsObstacle() const override { return true; }

private:
    Obstacle::GenericObstacle* m_Owner = nullptr;
};

}  // namespace Levels
