#pragma once
#include "engine/scene/Component.h"

namespace Obstacle {

// Marks, by its transform's world position, a place where an indestructible
// obstacle may stand. Sits below a segment's ObstacleSpawnBounds.
class IndestructableObstacle final : public engine::Component {};

}  // namespace Obstacle
