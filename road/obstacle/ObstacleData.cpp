/*
 * Registers the three obstacle asset types with the engine's type registry under their names and
 * binds each named field to its member, so that content can fill it. The two lists hold plain
 * pointers to ObstacleData assets.
 */
#include "road/obstacle/ObstacleData.h"

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace Obstacle {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Asset<ObstacleData>("ObstacleData").Field("_prefab", &ObstacleData::_prefab));
LR_REGISTER_TYPE(TypeRegistry::Asset<DestructableObstacleDataList>("DestructableObstacleDataList")
                     .Field("_destructableObstacleList", &DestructableObstacleDataList::_destructableObstacleList));
LR_REGISTER_TYPE(TypeRegistry::Asset<IndestructableObstacleDataList>("IndestructableObstacleDataList")
                     .Field("_indestructableObstacleList", &IndestructableObstacleDataList::_indestructableObstacleList));

}  // namespace Obstacle
