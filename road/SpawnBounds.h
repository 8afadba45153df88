#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Spawning {

// A spawn area: the box centred on its transform's world position whose
// size is the transform's local scale (rotation ignored for the box); cars
// spawned in it head along the transform's forward vector.
class SpawnBounds : public engine::Component {
public:
    engine::Transform* _transform = nullptr;

    glm::vec3 Min() const;
    glm::vec3 Max() const;
    glm::vec3 Direction() const;

protected:
    void Awake() override;
};

// A road segment's car spawn area.
class CarSpawnBounds final : public SpawnBounds {};

}  // namespace Spawning
