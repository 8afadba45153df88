#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Template;
}
namespace Cars {
class CarController;
}
namespace Spawning {
class SpawnPoint;
}

namespace PlayerControl {

// Puts the tutorial's four scripted cars on the road for every run, at fixed
// places, unrotated: the cars the first run's jump and steal are taught on.
// Each new level returns the previous four and takes new ones from the pools.
// They stand in the lane under them, as the start car does, and drive on
// from there as traffic.
class SpawnTutorial final : public engine::Component {
public:
    engine::Template* _firstCar = nullptr;
    engine::Template* _secondCar = nullptr;
    engine::Template* _thirdCar = nullptr;
    engine::Template* _fourthCar = nullptr;
    // ---- "CarParametrs" ----
    glm::vec3 _spawnPosFirstCar{0.0f};
    glm::vec3 _spawnPosSecondCar{0.0f};
    glm::vec3 _spawnPosThirdCar{0.0f};
    glm::vec3 _spawnPosFourthCar{0.0f};
    // The spawn point whose road lanes the cars are put in; the scene's when not set.
    engine::Ref<Spawning::SpawnPoint> _spawnPoint;

    engine::Ref<Cars::CarController> _firstCarController, _secondCarController, _thirdCarController,
        _fourthCarController;

    void SpawnCars();

protected:
    void Awake() override;
};

}  // namespace PlayerControl
