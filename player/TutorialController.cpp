#include "player/TutorialController.h"

#include "cars/CarController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "player/Tutorial.h"
#include "progression/PlayerProfile.h"
#include "road/RandomCarGenerator.h"
#include "road/RandomRoadGenerator.h"
#include "road/Road.h"
#include "road/obstacle/ObstacleSpawnBounds.h"
#include "road/obstacle/GenericObstacle.h"

namespace PlayerControl {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<TutorialController>("TutorialController")
                     .Field("m_Destructables", &TutorialController::m_Destructables)
                     .Field("_clearTrafficUntil", &TutorialController::_clearTrafficUntil)
                     .Field("_clearStartUntil", &TutorialController::_clearStartUntil));

void TutorialController::Awake() {
    // A new level: the segments' obstacles leave the stretch before the
    // scripted cars are put on it (SpawnTutorial comes after this object).
    // Past the tutorial the runs start further up the road, where the
    // segments have obstacle places: the start is kept clear of them too.
    GM::Hub::GenerateLevel.Subscribe([this] { WithdrawObstacles(TutorialPlayed() ? _clearTrafficUntil : _clearStartUntil); })
        .AddTo(*this);
    GM::Hub::PlayerSpawned.Subscribe([this](Player*) {
        for (Obstacle::DestructibleObstacle* o : m_Destructables)
            if (o) o->Show();
        m_Clearing = TutorialPlayed();
        if (m_Clearing) ClearTraffic();
    }).AddTo(*this);
    GM::Hub::FiveStepOff.Subscribe([this] { m_Clearing = false; }).AddTo(*this);
    GM::Hub::PlayerHitGround.Subscribe([this] { m_Clearing = false; }).AddTo(*this);
}

void TutorialController::Update() {
    if (m_Clearing) ClearTraffic();
}

bool TutorialController::TutorialPlayed() const {
    return Profile::PlayerProfile::TutorCounter() < Tutorial::kCompletionsToSkip;
}

void TutorialController::WithdrawObstacles(float untilZ) {
    if (untilZ <= 0) return;
    auto* roads = GetSceneObject().GetScene().FindObjectOfType<Generator::RandomRoadGenerator>();
    if (!roads) return;
    for (Levels::Road* road : roads->SpawnedRoads()) {
        auto* bounds = road ? road->GetSceneObject().GetComponentInChildren<Obstacle::ObstacleSpawnBounds>(true) : nullptr;
        if (!bounds) continue;
        for (Pooling::IGenericPoolElement* e : bounds->SpawnedObstacles()) {
            auto* o = dynamic_cast<Obstacle::GenericObstacle*>(e);
            if (o && o->IsCommissioned() && o->Position().z < untilZ) o->Withdraw(road->Markup());
        }
    }
}

void TutorialController::ClearTraffic() {
    if (_clearTrafficUntil <= 0) return;
    auto* traffic = GetSceneObject().GetScene().FindObjectOfType<Generator::RandomCarGenerator>();
    if (!traffic) return;
    // Walked from the back: a car returned leaves the generator's list.
    for (size_t i = traffic->TrackedCarCount(); i-- > 0;) {
        Cars::CarController* car = traffic->TrackedCar(i);
        if (car && car->IsCommissioned() && !car->HasPlayer() && car->Position().z < _clearTrafficUntil)
            car->Decommission(false);
    }
}

}  // namespace PlayerControl
