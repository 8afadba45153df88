#include "cars/CarRide.h"

#include <algorithm>
#include <limits>

#include <glm/glm.hpp>

#include "cars/CarConductData.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarLook.h"
#include "cars/CarMotion.h"
#include "cars/CarSteal.h"
#include "cars/ICarObstacle.h"
#include "cars/ICarRider.h"
#include "cars/ITrafficDriver.h"
#include "cars/TrafficCrashLog.h"
#include "core/update/UpdateSystem.h"
#include "core/util/ComponentLookup.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"

namespace Cars {

using GM::Hub;
using Profile::PlayerProfile;
using UpdateSys::UpdateSystem;

namespace {

// The warning sign shows when this much of the countdown is left.
constexpr float kWarningSignLead = 2.0f;
// The conduct's easings: delay in seconds, target speed and rate.
constexpr float kAccelerateDelay = 6.0f;
constexpr float kAccelerateTarget = 15.0f;
constexpr float kAccelerateRate = 0.2f;
constexpr float kBrakingDelay = 10.0f;

}  // namespace

void CarRide::Awake() { m_Car = GetSceneObject().GetComponent<CarController>(); }

void CarRide::OnCommission() {
    m_AccelerateDelay = 0;
    m_BrakingDelay = 0;
}

void CarRide::OnDecommission() {
    m_Rider = nullptr;
    m_RiderObject = nullptr;
}

void CarRide::AttachPlayer(ICarRider* rider) {
    CarController& car = *m_Car;
    // 1. The warning countdown; a locked model gets the steal time on top. A
    //    car without a conduct has nothing to warn of.
    const Data::CarData* data = car._carData;
    const bool unlocked = data && data->IsUnlocked();
    if (car._carConductData)
        m_WarningTime = car._carConductData->WarningTime() + (unlocked || !data ? 0.0f : data->StealTime());
    else
        m_WarningTime = std::numeric_limits<float>::infinity();
    // 2. Ridden from now on, and never a jump target again.
    m_Rider = rider;
    m_RiderObject = dynamic_cast<engine::Component*>(rider);
    car.SetHasPlayer(true);
    car.AttachedPlayerPreviously = true;
    // 3. One pass of input and obstacle logic, with no time gone by.
    ComputeDesired();
    DoObstacleLogic(0.0f);
    // 4. No target highlight on the ridden car; its own and the game-wide notices.
    car.Look().UnHighlight();
    car.PlayerAttached.Fire();
    Hub::AddAttachValueCount.Fire();
    // 5. The steal runs at once up to its first wait, so its first signals
    //    come before the character's AttachmentComplete.
    car.Steal().Begin();
    // 6. The "NEW CAR" label goes, and traffic no longer queues behind the
    //    player's car.
    if (engine::SceneObject* label = car._newCarLabel.Get()) label->SetActive(false);
    if (ITrafficDriver* driver = car.TrafficDriver()) driver->OnPlayerAttached();
}

// The player's car ignores its lane: no traffic driver, no lane-holder update.
void CarRide::ComputeDesired() {
    float horizontal = m_Horizontal;
    float multiplier = m_SpeedMultiplier;
    if (const ICarRider* rider = Rider()) {
        horizontal = rider->HorizontalInput();
        multiplier = rider->SpeedCarWithPlayer();
    }
    const float speed = m_Car->_carSpeed;
    m_Car->Motion().SetDesiredDirection(glm::vec3(horizontal * speed, 0.0f, speed * multiplier));
}

void CarRide::Steer(float dt) {
    ComputeDesired();
    DoObstacleLogic(dt);
    PlayerProfile::SetHold(false);
}

void CarRide::DoObstacleLogic(float dt) {
    m_WarningTime -= dt;
    if (engine::SceneObject* warning = m_Car->_warning.Get(); warning && !warning->ActiveSelf() && m_WarningTime < kWarningSignLead)
        warning->SetActive(true);  // shown until the car returns to its pool
    const Data::CarData* data = m_Car->_carData;
    if (m_Car->_carConductData && data && data->IsUnlocked() && PlayerProfile::IsTutorialDone())
        m_Car->_carConductData->CarConductLogic(*m_Car);
}

void CarRide::PerformCrash(engine::Collider* col) {
    if (!col) return;
    if (Utility::ComponentLookup::GetPhysRef<CarController>(*col) == m_Car) return;
    if (!m_Car->HasPlayer()) {
        TrafficCrashLog::Note(*m_Car, *col, GetEngine().GetClock().Time());
        DoCarCrash();
        return;
    }
    if (auto* obstacle = Utility::ComponentLookup::GetPhysRef<ICarObstacle>(*col)) {
        if (obstacle->BreakOnCarHit()) {
            Hub::AddDestroyValueCount.Fire();
            return;  // the ride goes on
        }
        Hub::AddCrashCarValueCount.Fire();
    }
    // An obstacle that does not break, another car, anything else: thrown off.
    TrafficCrashLog::NoteRiddenCrash(*m_Car, *col, GetEngine().GetClock().Time());
    if (ICarRider* rider = Rider()) {
        rider->DoJump(true);
        rider->SetTapHeld(false);
    }
    Hub::PlaySoundIndestObst.Fire();
}

void CarRide::DoCarCrash() {
    if (m_Car->AttachedPlayerPreviously) {
        UpdateSystem::StopFixedUpdate(m_Car);
        return;
    }
    const auto& renderers = m_Car->_highlightRenderers;
    const bool seen = std::any_of(renderers.begin(), renderers.end(),
                                  [](const engine::Renderer* r) { return r && r->IsVisible(); });
    if (seen) Hub::SpawnExplosion.Fire(m_Car->Position());
    m_Car->Decommission(false);
}

void CarRide::DoPlayerJumped(engine::Collider* playerCol) {
    UpdateSystem::StopFixedUpdate(m_Car);
    // It stands where it is, as a stopped car in its lane's chain: the
    // traffic behind brakes for it or changes lanes around it.
    m_Car->SetStandingLeft(true);
    if (ITrafficDriver* driver = m_Car->TrafficDriver()) driver->OnPlayerLeft();
    if (!playerCol) return;
    engine::PhysicsWorld& physics = GetEngine().Physics();
    for (engine::Collider* c : m_Car->_colliders)
        if (c) physics.IgnoreCollision(*c, *playerCol, true);
}

void CarRide::CarAcceleration() {
    const float step = GetEngine().GetClock().FixedDeltaTime();
    m_AccelerateDelay += step;
    if (m_AccelerateDelay < kAccelerateDelay) return;
    m_Car->_carSpeed += (kAccelerateTarget - m_Car->_carSpeed) * std::clamp(step * kAccelerateRate, 0.0f, 1.0f);
}

void CarRide::CarBraking() {
    const float step = GetEngine().GetClock().FixedDeltaTime();
    m_BrakingDelay += step;
    if (m_BrakingDelay < kBrakingDelay) return;
    m_Car->_carSpeed += (0.0f - m_Car->_carSpeed) * std::clamp(step, 0.0f, 1.0f);
    m_Car->Look().ShowSkidmarks(true);
}

}  // namespace Cars
