/*
 * Draws a random obstacle kind and returns its template; a missing or empty list throws, while a
 * drawn null entry gives null.
 */
#include "road/obstacle/ObstacleExt.h"

#include "road/obstacle/ObstacleData.h"

namespace Obstacle {

engine::Template* ObstacleExt::GetRandomItem(const std::vector<ObstacleData*>* obj) {
    if (!obj || obj->empty()) throw ArgumentException("Null or empty", "obj");
    const ObstacleData* data = GetRandomItemSafe(obj);
    return data ? data->Prefab() : nullptr;
}

}  // namespace Obstacle
