#pragma once
#include <glm/glm.hpp>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Data {
class CarData;
}
namespace PlayerControl {
class Player;
}
namespace Levels {
class RoadLane;
}
namespace Generator {
class RandomRoadGenerator;
}
namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace Spawning {

// Where each run starts: creates the player character and its first car
// (DoSpawn, on SpawnPlayer) and, while the run goes on, lays a distance
// marker on the road 200 ahead of the player every 1000 units (taken from
// the markers' pool; the marker template's root is a pool element).
//
// The markers follow the published character position (PlayerPositionChanged).
class SpawnPoint final : public engine::Component, public UpdateSys::IUpdatable {
public:
    static constexpr float kFirstMarkerSpawnPos = 800;
    static constexpr float kMarkerSpacing = 1000;
    static constexpr float kMarkerLead = 200;   // a marker is laid this far ahead of _spawnPos
    static constexpr float kMarkerHeight = 0.22f;

    engine::Template* _playerPrefab = nullptr;
    engine::Template* _prefabDistanceLabel = nullptr;
    engine::Transform* _transform = nullptr;  // this object's when not set
    float _spawnPos = kFirstMarkerSpawnPos;   // player Z at which the next marker is laid
    const Data::CarData* _spawnCarData = nullptr;  // the car model the player starts in
    engine::Ref<PlayerControl::Player> _player;      // the current character
    // The road the start car is put on; the scene's road generator when not set.
    Generator::RandomRoadGenerator* _roadGenerator = nullptr;

    glm::vec3 Position() const;
    void DoSpawn();
    // Lays at most one marker per frame.
    void OnSystemUpdate(float deltaTime) override;
    // Starts the per-frame marker check, as DoSpawn does after spawning.
    void StartMarkers();

    float PlayerZ() const { return m_PlayerPos.z; }
    int MarkersPlaced() const { return m_MarkersPlaced; }
    // The lane of the laid road whose boxes hold the position; none when the
    // position is off the road.
    Levels::RoadLane* LaneAt(const glm::vec3& pos);

protected:
    void Awake() override;
    void OnDisable() override;

private:

    glm::vec3 m_PlayerPos{0.0f};
    int m_MarkersPlaced = 0;
};

}  // namespace Spawning
