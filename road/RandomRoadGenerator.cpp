/*
 * Lays and recycles pooled road segments, driven by Hub events. GenerateLevel lays the opening
 * stretch, and PlayerSpawned starts the per-frame update that trades segments behind the player
 * for new ones at _instPos. The list index i and the rolled colour indices carry over from frame
 * to frame and decide what the next segment looks like. LevelCleanUp stops the update and hands
 * the segments back.
 */
#include "road/RandomRoadGenerator.h"

#include <cmath>

#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "engine/content/TypeRegistry.h"
#include "engine/random/Random.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "road/Road.h"

namespace Generator {

using GM::Hub;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<RandomRoadGenerator>("RandomRoadGenerator")
                     .Field("_roadDataList", &RandomRoadGenerator::_roadDataList)
                     .Field("_initialSegmentCount", &RandomRoadGenerator::_initialSegmentCount)
                     .Field("_randomizeColorEachXRoads", &RandomRoadGenerator::_randomizeColorEachXRoads)
                     .Field("_roadDespawnDistance", &RandomRoadGenerator::_roadDespawnDistance)
                     .Field("_roadSpawnOffset", &RandomRoadGenerator::_roadSpawnOffset)
                     .Field("_setRoadDistance", &RandomRoadGenerator::_setRoadDistance));

void RandomRoadGenerator::Awake() {
    _spawnedRoads.reserve(static_cast<size_t>(_initialSegmentCount) + 8);
    Hub::PlayerPositionChanged.Subscribe([this](glm::vec3 p) { _playerPosition = p; }).AddTo(*this);
    Hub::LevelCleanUp.Subscribe([this] { OnLevelCleanUp(); }).AddTo(*this);
    Hub::GenerateLevel.Subscribe([this] { InitRoad(); }).AddTo(*this);
    Hub::PlayerSpawned.Subscribe([this](PlayerControl::Player*) { OnPlayerSpawned(); }).AddTo(*this);
}

void RandomRoadGenerator::Start() { TutorDistance(); }

void RandomRoadGenerator::OnDisable() { UpdateSystem::StopUpdate(this); }

// Read at Start and at each clean-up, so finishing the tutorial during a run moves the list switch
// only from the next level on.
void RandomRoadGenerator::TutorDistance() { _tutorDist = Profile::PlayerProfile::IsTutorialDone() ? 0.0f : 200.0f; }

void RandomRoadGenerator::OnPlayerSpawned() {
    m_Active = true;
    UpdateSystem::StartUpdate(this);
}

void RandomRoadGenerator::InitRoad() {
    _instPos = GetTransform().Position();
    RerollColors();
    _colorRandomizationCount += _initialSegmentCount;
    SpawnSegments(_initialSegmentCount);
}

void RandomRoadGenerator::SpawnSegments(int segments) {
    for (int n = 0; n < segments; ++n) SpawnSegment();
}

void RandomRoadGenerator::SpawnSegment() {
    const auto& list = _roadDataList.at(static_cast<size_t>(i))->ListRoadSegment();
    RoadData* entry = list.at(static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size()))));
    auto* road = Pooling::PoolingExt::Pool<Levels::Road>(entry->Prefab(), _instPos);
    // Without a segment _instPos stays put, so the next one laid leaves no gap.
    if (!road) return;
    road->Init(_spawnedRoads.empty() ? nullptr : _spawnedRoads.back(), entry, _colorIndexData);
    _spawnedRoads.push_back(road);
    _instPos.z += _roadSpawnOffset;
}

// The index ranges come from the first entry of the current list, yet the indices are applied to
// whichever entry is drawn. Road::ApplyColors reads them with at(), so a ColorData with shorter
// lists would throw.
void RandomRoadGenerator::RerollColors() {
    ++m_ColorRerolls;
    const ColorData* colors = _roadDataList.at(static_cast<size_t>(i))->ListRoadSegment().at(0)->GetColorData();
    _colorIndexData.AsphaltColor = engine::Random::Range(0, static_cast<int>(colors->MaterialsRoadAsphaltList().size()));
    _colorIndexData.RoadMarkColor = engine::Random::Range(0, static_cast<int>(colors->MaterialsRoadMark().size()));
    _colorIndexData.GroundColor = engine::Random::Range(0, static_cast<int>(colors->MaterialsGroundColorList().size()));
}

int RandomRoadGenerator::CheckRoadDespawn() {
    int n = 0;
    // Walks from the back so that erasing entry k does not shift the entries still to be visited.
    // With a despawn distance of 100 and the player at z 200, a segment at 99.9 goes (dz -100.1)
    // and one at 199.8 stays.
    for (size_t k = _spawnedRoads.size(); k-- > 0;) {
        Levels::Road* road = _spawnedRoads[k];
        const float dz = road->Position().z - _playerPosition.z;
        if (dz < 0 && std::abs(dz) > _roadDespawnDistance) {
            road->Decommission(false);
            _spawnedRoads.erase(_spawnedRoads.begin() + static_cast<std::ptrdiff_t>(k));
            ++_colorRandomizationCount;
            ++n;
        }
    }
    return n;
}

void RandomRoadGenerator::CheckColorReroll() {
    if (_colorRandomizationCount > _randomizeColorEachXRoads) {
        RerollColors();
        _colorRandomizationCount = 0;
    }
}

void RandomRoadGenerator::OnSystemUpdate(float) {
    if (!m_Active) return;
    const int n = CheckRoadDespawn();
    // The reroll comes before the spawn, so replacements laid this frame already wear the new
    // colours.
    CheckColorReroll();
    SpawnSegments(n);
    // Takes effect from the next frame's spawns. For a road starting at z 0 with the default
    // distances, the second list begins with the segment at 2097.9, or at 1898.1 while the
    // tutorial is not done.
    i = _instPos.z >= _setRoadDistance - _tutorDist ? 1 : 0;
}

void RandomRoadGenerator::OnLevelCleanUp() {
    m_Active = false;
    UpdateSystem::StopUpdate(this);
    for (Levels::Road* road : _spawnedRoads) road->Decommission(false);
    _spawnedRoads.clear();
    i = 0;
    TutorDistance();
}

}  // namespace Generator
