#include "player/SpawnPoint.h"

#include "core/pooling/PoolingExt.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "player/Player.h"

#include <glm/gtc/quaternion.hpp>

#include "core/update/UpdateSystem.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "road/LaneHolder.h"
#include "road/RandomRoadGenerator.h"
#include "road/Road.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "road/TrafficDriver.h"

namespace Spawning {

using GM::Hub;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SpawnPoint>("SpawnPoint")
                     .Field("_playerPrefab", &SpawnPoint::_playerPrefab)
                     .Field("_prefabDistanceLabel", &SpawnPoint::_prefabDistanceLabel)
                     .Field("_transform", &SpawnPoint::_transform)
                     .Field("_spawnPos", &SpawnPoint::_spawnPos)
                     .Field("_spawnCarData", &SpawnPoint::_spawnCarData));

void SpawnPoint::Awake() {
    if (!_transform) _transform = &GetTransform();
    Hub::SetupSpawnCar.Subscribe([this](const Data::CarData* car) { _spawnCarData = car; })
        .AddTo(*this);
    Hub::SpawnPlayer.Subscribe([this] { DoSpawn(); }).AddTo(*this);
    Hub::ResetLabelDistance.Subscribe([this] { _spawnPos = kFirstMarkerSpawnPos; }).AddTo(*this);
    Hub::PlayerPositionChanged.Subscribe([this](glm::vec3 p) { m_PlayerPos = p; }).AddTo(*this);
}

void SpawnPoint::OnDisable() { UpdateSystem::StopUpdate(this); }

glm::vec3 SpawnPoint::Position() const { return _transform->Position(); }

Levels::RoadLane* SpawnPoint::LaneAt(const glm::vec3& pos) {
    // Lane boxes tile the road; a position on it lies inside one of them.
    constexpr float kOnRoad = 1.0f;
    if (!_roadGenerator) _roadGenerator = GetSceneObject().GetScene().FindObjectOfType<Generator::RandomRoadGenerator>();
    if (!_roadGenerator) return nullptr;
    Levels::RoadLane* best = nullptr;
    float bestDistance = kOnRoad;
    for (Levels::Road* road : _roadGenerator->SpawnedRoads()) {
        Levels::RoadLane* lane = road && road->Markup() ? road->Markup()->GetNearestLane(pos) : nullptr;
        if (!lane) continue;
        if (const float d = lane->GetDistanceTo(pos); d <= bestDistance) {
            bestDistance = d;
            best = lane;
        }
    }
    return best;
}

// Returns the old character, takes a character and the start car from their
// pools at the spawn point, puts the character on the car (releasing the
// touch on this first car jumps off) and starts the run.
void SpawnPoint::DoSpawn() {
    if (PlayerControl::Player* old = _player.Get()) old->Decommission(false);
    _player = nullptr;
    if (!_spawnCarData || !_spawnCarData->Prefab()) {
        engine::Log::Error(LogPrefix() + "no car to spawn the player on");
        return;
    }
    const glm::vec3 pos = Position();
    const glm::quat rot = _transform->Rotation();
    auto* player = Pooling::PoolingExt::Pool<PlayerControl::Player>(_playerPrefab, pos, rot);
    auto* car = Pooling::PoolingExt::Pool<Cars::CarController>(_spawnCarData->Prefab(), pos, rot);
    if (!player || !car) {
        engine::Log::Error(LogPrefix() + "cannot take the character or its car from their pools");
        return;
    }
    // The start car stays where the spawn point put it (no forced grab, which
    // would move it across its lane) but stands in the lane under it.
    if (Levels::TrafficDriver* driver = Levels::TrafficDriver::Of(*car)) {
        driver->Init(nullptr);
        if (Levels::LaneHolder* holder = driver->Holder()) holder->StandOnLane(LaneAt(car->Position()));
    } else {
        car->Init();
    }
    player->ForceAttachTo(car);
    player->HoldAttach = false;
    _player = player;
    Hub::PlayerSpawned.Fire(player);
    UpdateSystem::StartUpdate(this);
}

void SpawnPoint::StartMarkers() { UpdateSystem::StartUpdate(this); }

void SpawnPoint::OnSystemUpdate(float) {
    if (PlayerZ() < _spawnPos) return;
    if (_prefabDistanceLabel) {
        const glm::vec3 at{0.0f, kMarkerHeight, _spawnPos + kMarkerLead + Position().z};
        const glm::quat flat = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        // From the markers' pool, filled before the run: no scene object is
        // made while the run goes on.
        if (Pooling::PoolingExt::Pool<Pooling::IGenericPoolElement>(_prefabDistanceLabel, at, flat)) ++m_MarkersPlaced;
    }
    _spawnPos += kMarkerSpacing;
}

}  // namespace Spawning
