#pragma once

namespace Levels {
class RoadMarkup;
}
namespace Spawning {
class SpawnBounds;
}
namespace Generator {
class RoadData;
}

namespace Data {

// What a new road segment hands to the traffic generator (payload of SpawnCars).
struct CarSpawnData {
    Levels::RoadMarkup* RoadMarkup = nullptr;
    Spawning::SpawnBounds* SpawnBounds = nullptr;
    Generator::RoadData* RoadData = nullptr;
};

}  // namespace Data
