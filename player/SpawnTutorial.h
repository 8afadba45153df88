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

namespace PlayerControl {

// Puts the tutorial's four scripted cars on the road for every run of the
// tutorial, at fixed places, unrotated: the cars the first run's jump and
// steal are taught on. Each new level returns the previous four and, while
// the tutorial is still played, takes new ones from the pools.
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

    engine::Ref<Cars::CarController> _firstCarController, _secondCarController, _thirdCarController,
        _fourthCarController;

    void SpawnCars();

protected:
    void Awake() override;
};

}  // namespace PlayerControl
