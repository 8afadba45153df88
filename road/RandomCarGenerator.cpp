/*
 * Turns traffic requests into pooled cars, spread over successive updates. A SpawnCars event
 * queues a request and starts the updates; each update serves one or more passes, and a pass tries
 * random points until one is free or its retries run out. Cars placed are tracked in order of
 * spawning, which lets the limit on cars present be checked and the level clean-up take them back.
 * The updates stop themselves once no request is left.
 */
#include "road/RandomCarGenerator.h"

#include <cmath>

#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "core/util/Masks.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "flow/CarSpawnData.h"
#include "road/RoadData.h"
#include "road/RoadMarkup.h"
#include "road/SpawnBounds.h"
#include "engine/scene/Transform.h"
#include "road/TrafficDriver.h"

namespace Generator {

using GM::Hub;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<RandomCarGenerator>("RandomCarGenerator")
                     .Field("_ySpawnPos", &RandomCarGenerator::_ySpawnPos)
                     .Field("_maxRandomizationRetries", &RandomCarGenerator::_maxRandomizationRetries)
                     .Field("_carSpreadDistance", &RandomCarGenerator::_carSpreadDistance)
                     .Field("_minDistanceToPlayer", &RandomCarGenerator::_minDistanceToPlayer)
                     .Field("_sqrMinDistToPlayer", &RandomCarGenerator::_sqrMinDistToPlayer)
                     .Field("_spawnPoint", &RandomCarGenerator::_spawnPoint)
                     .Field("_carDataList", &RandomCarGenerator::_carDataList));

namespace {
constexpr size_t kExpectedRequests = 16;
constexpr size_t kExpectedCars = 1024;  // room for the dense roads the benchmark plays too
}  // namespace

void RandomCarGenerator::Awake() {
    _spawnData.reserve(kExpectedRequests);
    // The capacity reserved here also decides when Enqueue compacts the queue, so a smaller one
    // means more frequent moves of the entries.
    m_SpawnedCars.reserve(kExpectedCars);
    if (_carDataList) _buffer.reserve(_carDataList->AllCars().size());
    Hub::SpawnCars.Subscribe([this](Data::CarSpawnData data) { Spawn(data); }).AddTo(*this);
    Hub::LevelCleanUp.Subscribe([this] { OnLevelCleanUp(); }).AddTo(*this);
}

void RandomCarGenerator::OnDisable() { UpdateSystem::StopUpdate(this); }

glm::quat RandomCarGenerator::LookRotation(const glm::vec3& dir) {
    const float len = glm::length(dir);
    // A direction of almost no length gives the identity rotation, since dividing by its length
    // would yield no usable vector.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    return glm::quatLookAtLH(dir / len, glm::vec3(0, 1, 0));
}

void RandomCarGenerator::Spawn(const Data::CarSpawnData& data) {
    if (!data.RoadData) return;
    const int quantity = engine::Random::Range(data.RoadData->MinCarsPerSegment(), data.RoadData->MaxCarsPerSegment());
    // A draw below one is a valid outcome and drops the request silently, before its spawn areas
    // are looked at.
    if (quantity < 1) return;
    if (!data.SpawnBounds || data.SpawnBounds->empty()) {
        engine::Log::Error(LogPrefix() + "a traffic request without spawn areas");
        return;
    }
    _spawnData.push_back(SpawnData{data.RoadMarkup, data.SpawnBounds, quantity});
    UpdateSystem::StartUpdate(this);
}

void RandomCarGenerator::OnSystemUpdate(float) {
    if (_spawnData.empty()) {
        UpdateSystem::StopUpdate(this);
        return;
    }
    if (_passesPerFrame <= 1) {
        ProcessSpawning();
    } else {
        // Counted once per update and then kept current by ServePass, because the count walks the
        // whole queue; without a limit it is not needed and stays 0.
        int present = _maxCarsPresent > 0 ? CarsPresent() : 0;
        int passes = _passesPerFrame;
        // Passes go round the requests in turn: with three requests and five passes the order is
        // 0, 1, 2, 0, 1 if none finishes. After an erase r stays put, as the next request has
        // moved into that slot.
        while (passes > 0 && !_spawnData.empty())
            for (size_t r = 0; r < _spawnData.size() && passes > 0; --passes)
                if (ServePass(r, present)) ++r;
    }
    CleanQueue();
}

void RandomCarGenerator::ProcessSpawning() {
    int present = _maxCarsPresent > 0 ? CarsPresent() : 0;
    // Only the front request is served, so requests finish in order of arrival; the caller has
    // made sure that there is one.
    ServePass(0, present);
}

// Gives one request one pass, which places at most one car. Returns false when the request was
// erased, so that the caller does not step past the one that took its index.
bool RandomCarGenerator::ServePass(size_t request, int& present) {
    ++m_SpawnPasses;
    SpawnData data = _spawnData[request];
    // At the limit the tries are skipped but the quantity below still goes down, so a full road
    // uses requests up instead of holding them back.
    if (_maxCarsPresent <= 0 || present < _maxCarsPresent)
        for (int t = 0; t < _maxRandomizationRetries; ++t)
            if (TryToSpawn(data)) {
                ++present;
                break;
            }
    if (data.Quantity <= 0) {
        _spawnData.erase(_spawnData.begin() + static_cast<std::ptrdiff_t>(request));
        return false;
    }
    --data.Quantity;
    _spawnData[request] = data;
    return true;
}

int RandomCarGenerator::CarsPresent() const {
    int n = 0;
    for (size_t i = 0; i < TrackedCarCount(); ++i) {
        const Cars::CarController* car = TrackedCar(i);
        // Entries blanked by Enqueue and cars already decommissioned behind an active one are
        // still in the queue, so each is tested.
        if (car && car->IsCommissioned()) ++n;
    }
    return n;
}

// False only means that this draw failed; each retry picks a new area and a new point.
bool RandomCarGenerator::TryToSpawn(SpawnData& data) {
    if (!data.SpawnBounds || data.SpawnBounds->empty()) return false;
    const auto& areas = *data.SpawnBounds;
    const Spawning::CarSpawnBounds* area = areas[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(areas.size())))];
    const glm::vec3 mn = area->Min(), mx = area->Max();
    glm::vec3 candidate;
    candidate.x = engine::Random::Range(mn.x, mx.x);
    candidate.z = engine::Random::Range(mn.z, mx.z);
    candidate.y = _ySpawnPos;
    if (_spawnPoint) {
        const glm::vec3 sp = _spawnPoint->Position();
        const float dx = candidate.x - sp.x, dz = candidate.z - sp.z;
        // Compared as squares on the ground plane, so height plays no part; a point exactly at the
        // limit is refused.
        if (dx * dx + dz * dz <= _sqrMinDistToPlayer) return false;
    }
    // Whether anything is there, not what: the query stops at the first car or obstacle.
    if (GetEngine().Physics().CheckSphere(candidate, _carSpreadDistance, Utility::Masks::CarPlusObstacle)) return false;
    SpawnCar(candidate, LookRotation(area->Direction()), data.RoadMarkup);
    return true;
}

Cars::CarController* RandomCarGenerator::SpawnCar(const glm::vec3& pos, const glm::quat& rotation,
                                                  Levels::RoadMarkup* lanes) {
    // The buffer is refilled for each car because the choice depends on z: a car with a
    // SpawnAtDistance of 500 is left out at z 400 and may be picked from z 500 on.
    _buffer.clear();
    if (_carDataList)
        for (const Data::CarData* car : _carDataList->AllCars())
            if (car && car->SpawnAtDistance() <= pos.z) _buffer.push_back(car);
    if (_buffer.empty()) {
        engine::Log::Error(LogPrefix() + "no car of the catalogue may appear at z " + std::to_string(pos.z));
        return nullptr;
    }
    const Data::CarData* pick = _buffer[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_buffer.size())))];
    auto* car = Pooling::PoolingExt::Pool<Cars::CarController>(pick->Prefab(), pos, rotation);
    if (!car) return nullptr;
    Levels::RoadLane* lane = lanes ? lanes->GetNearestLane(car->Position()) : nullptr;
    // A car with a driver is initialised through it, so that it learns its lane, which may be
    // null; one without a driver gets the plain Init.
    if (Levels::TrafficDriver* driver = Levels::TrafficDriver::Of(*car)) driver->Init(lane);
    else car->Init();
    Enqueue(car);
    ++m_CarsSpawned;
    return car;
}

void RandomCarGenerator::Enqueue(Cars::CarController* car) {
    // Drops the spent front before the vector would have to grow: with a capacity of 1024 and a
    // head of 300, 724 entries move down and 300 places come free. With the head at 0 there is
    // nothing to reclaim and the vector grows.
    if (m_SpawnedHead > 0 && m_SpawnedCars.size() == m_SpawnedCars.capacity()) {
        m_SpawnedCars.erase(m_SpawnedCars.begin(), m_SpawnedCars.begin() + static_cast<std::ptrdiff_t>(m_SpawnedHead));
        m_SpawnedHead = 0;
    }
    // A car handed out again by its pool is the same object: its older entry
    // is stale and is dropped when the queue reaches it.
    for (size_t i = m_SpawnedHead; i < m_SpawnedCars.size(); ++i)
        if (m_SpawnedCars[i] == car) m_SpawnedCars[i] = nullptr;
    m_SpawnedCars.emplace_back(car);
}

void RandomCarGenerator::Dequeue() {
    // Moving the head avoids shifting the entries on each removal. The queue must not be empty, or
    // the head would run past the end; both callers test the count first.
    if (++m_SpawnedHead == m_SpawnedCars.size()) {
        m_SpawnedCars.clear();
        m_SpawnedHead = 0;
    }
}

void RandomCarGenerator::CleanQueue() {
    while (TrackedCarCount() > 0) {
        const Cars::CarController* oldest = TrackedCar(0);
        // Stops at the first car still in use, so finished cars behind it wait until it goes.
        if (oldest && oldest->IsCommissioned()) break;
        Dequeue();
    }
}

void RandomCarGenerator::OnLevelCleanUp() {
    while (TrackedCarCount() > 0) {
        Cars::CarController* car = TrackedCar(0);
        // The car is fetched first, since this moves the head on; the loop therefore ends even
        // when an entry is null or already decommissioned.
        Dequeue();
        if (car && car->IsCommissioned()) car->Decommission(true);
    }
}

}  // namespace Generator
