#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"
#include "road/RoadData.h"

namespace Levels {
class Road;
}

namespace Generator {

// Builds the endless road: a few segments at the start of a level, then one
// new segment at the far end for each one recycled behind the player, so the
// number of segments stays constant. Colours change in stretches; after a
// set distance the segments come from a second list.
class RandomRoadGenerator final : public engine::Component, public UpdateSys::IUpdatable {
public:
    std::vector<RoadDataList*> _roadDataList;  // 0: opening stretch, 1: after the switch distance
    int _initialSegmentCount = 3;
    int _randomizeColorEachXRoads = 10;
    float _roadDespawnDistance = 100;
    float _roadSpawnOffset = 99.9f;  // not 100: consecutive 100-long segments overlap slightly
    float _setRoadDistance = 2000;

    void OnSystemUpdate(float deltaTime) override;
    int CheckRoadDespawn();
    void SpawnSegment();
    void SpawnSegments(int segments);
    void RerollColors();
    void CheckColorReroll();
    void InitRoad();
    void OnLevelCleanUp();
    void TutorDistance();
    void OnPlayerSpawned();

    const std::vector<Levels::Road*>& SpawnedRoads() const { return _spawnedRoads; }
    const ColorIndexData& CurrentColors() const { return _colorIndexData; }
    int ListIndex() const { return i; }
    glm::vec3 NextPosition() const { return _instPos; }
    bool IsActive() const { return m_Active; }
    int ColorRerolls() const { return m_ColorRerolls; }  // for reports and tests

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    std::vector<Levels::Road*> _spawnedRoads;
    glm::vec3 _instPos{0.0f};
    glm::vec3 _playerPosition{0.0f};
    int _colorRandomizationCount = 0;
    ColorIndexData _colorIndexData;
    int i = 0;
    float _tutorDist = 0;
    bool m_Active = false;
    int m_ColorRerolls = 0;
};

}  // namespace Generator
