#pragma once
#include <vector>

namespace Levels {
class RoadMarkup;
}
namespace Spawning {
class CarSpawnBounds;
}
namespace Generator {
class RoadData;
}

namespace Data {

// What a new road segment hands to the traffic generator (payload of SpawnCars).
struct CarSpawnData {
    Levels::RoadMarkup* RoadMarkup = nullptr;
    const std::vector<Spawning::CarSpawnBounds*>* SpawnBounds = nullptr;  // the segment's spawn areas
    Generator::RoadData* RoadData = nullptr;
};

}  // namespace Data
