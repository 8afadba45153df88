#include "cars/CarController.h"

#include "cars/CarConductData.h"
#include "cars/CarData.h"
#include "cars/CarFleet.h"
#include "cars/CarLook.h"
#include "cars/CarMotion.h"
#include "cars/CarRide.h"
#include "cars/CarSteal.h"
#include "cars/CrashTrigger.h"
#include "cars/CurveSkidding.h"
#include "cars/ITrafficDriver.h"
#include "cars/StealProgressBar.h"
#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Cars {

using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarController>("CarController")
                     .Field("_carData", &CarController::_carData)
                     .Field("_carConductData", &CarController::_carConductData)
                     .Field("_cc", &CarController::_cc)
                     .Field("_crashTrigger", &CarController::_crashTrigger)
                     .Field("_playerAttachmentPoint", &CarController::_playerAttachmentPoint)
                     .Field("_colliders", &CarController::_colliders)
                     .Field("_highlightRenderers", &CarController::_highlightRenderers)
                     .Field("_skidmarks", &CarController::_skidmarks)
                     .Field("_warning", &CarController::_warning)
                     .Field("_newCarLabel", &CarController::_newCarLabel)
                     .Field("_newCarInGalleryLabel", &CarController::_newCarInGalleryLabel)
                     .Field("_hookTrace", &CarController::_hookTrace)
                     .Field("_stealCarProgressBar", &CarController::_stealCarProgressBar)
                     .Field("_curve", &CarController::_curve)
                     .Field("_forwardDetectionDistance", &CarController::_forwardDetectionDistance)
                     .Field("_forwardMinDistance", &CarController::_forwardMinDistance)
                     .Field("_slowdownSpeed", &CarController::_slowdownSpeed)
                     .Field("_playerMoveDirectionChangeSpeed", &CarController::_playerMoveDirectionChangeSpeed)
                     .Field("_aiMoveDirectionChangeSpeed", &CarController::_aiMoveDirectionChangeSpeed)
                     .Field("_cornerSpeedPenalty", &CarController::_cornerSpeedPenalty)
                     .Field("m_MinManeuveringRetryTime", &CarController::m_MinManeuveringRetryTime)
                     .Field("_slowdownFactor", &CarController::_slowdownFactor));

namespace {

constexpr float kBoundsGrowth = 1.15f;

void SetActiveSafe(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* so = o.Get()) so->SetActive(active);
}

// The part of type T on the car's root, added when the template has none.
template <class T>
T* PartOf(engine::SceneObject& root) {
    if (T* t = root.GetComponent<T>()) return t;
    return root.AddComponent<T>();
}

}  // namespace

// ---- set-up -----------------------------------------------------------------

void CarController::Awake() {
    // 1. The parts, before anything can ask for them.
    engine::SceneObject& root = GetSceneObject();
    m_Motion = PartOf<CarMotion>(root);
    m_Look = PartOf<CarLook>(root);
    m_Steal = PartOf<CarSteal>(root);
    m_Ride = PartOf<CarRide>(root);
    // 2. The crash trigger reports contacts; its object is active only while the car is in use.
    if (_crashTrigger) {
        _crashTrigger->OnEnter.Subscribe([this](engine::Collider* col) { m_Ride->PerformCrash(col); }).AddTo(*this);
        _crashTrigger->GetSceneObject().SetActive(false);
    }
    // 3. The game-wide signals are answered by the fleet, once for all cars.
    CarFleet::Join(*this);
    // 4. Bounds (once per instance).
    ComputeBounds();
    // A template that leaves _cc empty gets the mover on the root.
    if (!_cc) _cc = root.GetComponent<engine::CharacterMover>();
    // 5. What the first rider would allocate, made now.
    if (_playerAttachmentPoint) _playerAttachmentPoint->ReserveChildren(_playerAttachmentPoint->ChildCount() + 1);

    if (_cc && &_cc->GetSceneObject() != &root)
        engine::Log::Warning(LogPrefix() +
                             "_cc is not on the car's root: its moves would not move the car (see content/cars/README.md)");
}

void CarController::ComputeBounds() {
    // From a zero box at the world origin: each mesh collider's world box is
    // enclosed, then the box grows by 1.15 about its centre (so n mesh
    // colliders enlarge it n times). Fits the body only when the car is
    // created at the origin, where its pool creates it.
    engine::Bounds b(glm::vec3(0.0f), glm::vec3(0.0f));
    for (engine::Collider* c : _colliders) {
        auto* mesh = dynamic_cast<engine::MeshCollider*>(c);
        if (!mesh) continue;
        b.Encapsulate(mesh->bounds());
        b.SetSize(b.Size() * kBoundsGrowth);
    }
    m_CarBounds = b;
    m_CarBoundsOffset = b.center - Position();
}

void CarController::SetLocalBounds(const glm::vec3& size, const glm::vec3& offset) {
    m_CarBounds.extents = size * 0.5f;
    m_CarBoundsOffset = offset;
}

// ---- queries ----------------------------------------------------------------------

glm::vec3 CarController::Position() const { return GetTransform().Position(); }

engine::Bounds CarController::CarBounds() const {
    engine::Bounds b = m_CarBounds;
    b.center = Position() + m_CarBoundsOffset;
    return b;
}

void CarController::SetSkidding(bool skidding) {
    m_IsSkidding = skidding;
    m_Look->ShowSkidmarks(skidding);
    if (skidding) CarFleet::UndoOnRelease(*this);
}

float CarController::InstantSpeed() const { return m_Motion->InstantSpeed(); }

// ---- pool life cycle -------------------------------------------------------------

void CarController::Init() {
    m_StandingLeft = false;
    if (_cc) _cc->SetEnabled(true);
    if (_carData) _carSpeed = engine::Random::Range(_carData->SpeedMin(), _carData->SpeedMax());
    SetActiveSafe(_newCarLabel, _carData && !_carData->IsUnlocked());
    SetActiveSafe(_newCarInGalleryLabel, false);
    m_Look->ResetColor();
    UpdateSystem::StartFixedUpdate(this);
    UpdateSystem::StartLateUpdate(this);
    if (_crashTrigger) _crashTrigger->GetSceneObject().SetActive(true);
    if (m_Driver) m_Driver->OnCarInit();
    m_Motion->Reset();
}

void CarController::Commission() {
    m_Ride->OnCommission();
    GetTransform().SetLocalScale({1, 1, 1});
    GetSceneObject().SetActive(true);
    if (m_Driver) m_Driver->OnCarCommission();
}

void CarController::Decommission(bool bForce) {
    if (!IsCommissioned()) return;
    AttachedPlayerPreviously = false;
    m_StandingLeft = false;
    m_Ride->OnDecommission();
    m_Steal->OnDecommission();
    m_Look->UnHighlight();
    SetActiveSafe(_warning, false);
    SetActiveSafe(_skidmarks, false);
    m_Look->ClearSkidTrails();
    SetActiveSafe(_hookTrace, false);
    GetSceneObject().SetActive(false);
    if (m_Driver) m_Driver->OnCarDecommission(bForce);
    Pooling::PoolingExt::ReturnToPool(*this);
}

void CarController::OnDisable() {
    UpdateSystem::StopFixedUpdate(this);
    UpdateSystem::StopLateUpdate(this);
    if (_crashTrigger && !GetSceneObject().IsDestroying()) _crashTrigger->GetSceneObject().SetActive(false);
}

void CarController::OnDestroy() {
    CarFleet::Leave(*this);
    Pooling::PoolingExt::RemoveFromPool(*this);
}

// ---- per step ---------------------------------------------------------------------

void CarController::OnSystemFixedUpdate(float deltaTime) {
    m_Motion->SetInstantSpeed(0);
    // A car the player has left stands still, even in a step that was
    // already under way when the player jumped off.
    if (deltaTime <= 0 || !IsCommissioned()) return;
    const glm::vec3 d = CarFleet::ObserverPosition() - Position();
    if (glm::dot(d, d) > ActivityRadiusSqr) return;
    m_Steal->UpdateBarFill();
    CarControl(deltaTime);
    glm::vec3 p = Position();
    if (p.y < MinHeight) {
        p.y = MinHeight;
        GetTransform().SetPosition(p);
    }
}

void CarController::OnSystemLateUpdate(float) {
    if (m_Driver) m_Driver->OnFrameEnd();
}

void CarController::CarControl(float dt) {
    // 1. The desired vector: the player's input, or the traffic driver.
    if (_hasPlayer) {
        m_Ride->Steer(dt);
    } else if (m_Driver) {
        m_Driver->Drive(dt);
    } else {
        m_Motion->SetDesiredDirection(glm::vec3(0.0f, 0.0f, _carSpeed));  // a car outside the road drives straight on
    }
    // 2. The move toward it, then steering and tilt.
    m_Motion->Move(dt, _hasPlayer ? _playerMoveDirectionChangeSpeed : _aiMoveDirectionChangeSpeed);
}

// ---- preview ---------------------------------------------------------------------

void CarController::ParentTo(engine::Transform& trm) {
    engine::Transform& t = GetTransform();
    t.SetParent(&trm, false);
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CarController::AdjustPreviewPosition(const glm::vec3& offset) {
    engine::Transform& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + offset);
}

void CarController::SetColor(const glm::vec4& c, bool isLockedCar) { m_Look->SetColor(c, isLockedCar); }

}  // namespace Cars
