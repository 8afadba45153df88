#pragma once
#include <vector>

#include "engine/content/Asset.h"

namespace engine {
class Template;
}

namespace Obstacle {

// One obstacle kind: its template, whose root carries a GenericObstacle.
class ObstacleData final : public engine::Asset {
public:
    engine::Template* _prefab = nullptr;

    engine::Template* Prefab() const { return _prefab; }
};

// The obstacle kinds the player's car smashes.
class DestructableObstacleDataList final : public engine::Asset {
public:
    std::vector<ObstacleData*> _destructableObstacleList;

    const std::vector<ObstacleData*>& DestructableObstacleList() const { return _destructableObstacleList; }
};

// The obstacle kinds that throw the player off the car.
class IndestructableObstacleDataList final : public engine::Asset {
public:
    std::vector<ObstacleData*> _indestructableObstacleList;

    const std::vector<ObstacleData*>& IndestructableObstacleList() const { return _indestructableObstacleList; }
};

}  // namespace Obstacle
