#pragma once
#include "engine/scene/Component.h"

namespace Obstacle {

// Marks, by its transform's world position, a place where a destructible
// obstacle may stand. Sits below a segment's ObstacleSpawnBounds.
class DestructableObstacle final : public engine::Component {};

}  // namespace Obstacle
