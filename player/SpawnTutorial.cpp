#include "player/SpawnTutorial.h"

#include "cars/CarController.h"
#include "core/pooling/PoolingExt.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "player/Tutorial.h"
#include "progression/PlayerProfile.h"
#include "road/TrafficDriver.h"

namespace PlayerControl {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SpawnTutorial>("SpawnTutorial")
                     .Field("_firstCar", &SpawnTutorial::_firstCar)
                     .Field("_secondCar", &SpawnTutorial::_secondCar)
                     .Field("_thirdCar", &SpawnTutorial::_thirdCar)
                     .Field("_fourthCar", &SpawnTutorial::_fourthCar)
                     .Field("_spawnPosFirstCar", &SpawnTutorial::_spawnPosFirstCar)
                     .Field("_spawnPosSecondCar", &SpawnTutorial::_spawnPosSecondCar)
                     .Field("_spawnPosThirdCar", &SpawnTutorial::_spawnPosThirdCar)
                     .Field("_spawnPosFourthCar", &SpawnTutorial::_spawnPosFourthCar));

void SpawnTutorial::Awake() {
    GM::Hub::GenerateLevel.Subscribe([this] { SpawnCars(); }).AddTo(*this);
}

void SpawnTutorial::SpawnCars() {
    engine::Ref<Cars::CarController>* cars[4] = {&_firstCarController, &_secondCarController, &_thirdCarController,
                                                 &_fourthCarController};
    engine::Template* templates[4] = {_firstCar, _secondCar, _thirdCar, _fourthCar};
    const glm::vec3 positions[4] = {_spawnPosFirstCar, _spawnPosSecondCar, _spawnPosThirdCar, _spawnPosFourthCar};
    for (auto* ref : cars) {
        if (Cars::CarController* car = ref->Get(); car && car->IsCommissioned()) car->Decommission(true);
        *ref = nullptr;
    }
    // Once the tutorial is behind the player the runs start further up the
    // road, where the taxi would stand parked on the start car's line.
    if (Profile::PlayerProfile::TutorCounter() >= Tutorial::kCompletionsToSkip) return;
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 4; ++i) {
        if (!templates[i]) continue;
        auto* car = Pooling::PoolingExt::Pool<Cars::CarController>(templates[i], positions[i], identity);
        if (!car) continue;
        // On no lane: they drive straight on at their cruise speed, and take
        // the lane under them at the next segment border.
        if (Levels::TrafficDriver* driver = Levels::TrafficDriver::Of(*car)) driver->Init(nullptr);
        else car->Init();
        *cars[i] = car;
    }
}

}  // namespace PlayerControl
