#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Cars {
class CarController;
}
namespace Data {
class CarData;
class CarDataList;
struct CarSpawnData;
}  // namespace Data
namespace engine {
class Collider;
class Transform;
}  // namespace engine
namespace Levels {
class RoadMarkup;
}
namespace Spawning {
class CarSpawnBounds;
}

namespace Generator {

// Traffic per road segment: each SpawnCars request is queued and served over
// the following frames, one placement pass per frame, at random points of the
// segment's spawn areas that keep away from the player's spawn point and
// from cars and obstacles already there. Which models may appear depends on
// the Z of the point (CarData::SpawnAtDistance).
class RandomCarGenerator final : public engine::Component, public UpdateSys::IUpdatable {
public:
    // One pending request.
    struct SpawnData {
        Levels::RoadMarkup* RoadMarkup = nullptr;
        const std::vector<Spawning::CarSpawnBounds*>* SpawnBounds = nullptr;
        int Quantity = 0;  // passes left after the current one
    };

    float _ySpawnPos = 0;
    int _maxRandomizationRetries = 7;  // placement tries per pass
    float _carSpreadDistance = 2;      // radius around a candidate that must be free of cars and obstacles
    float _minDistanceToPlayer = 10;
    float _sqrMinDistToPlayer = 100;   // the square of _minDistanceToPlayer, stored beside it
    engine::Transform* _spawnPoint = nullptr;  // where runs start: no car spawns close to it
    Data::CarDataList* _carDataList = nullptr;
    // Placement passes per frame. One serves the oldest request only; more
    // serve the pending requests in turn, one pass each, so a road laid
    // faster than one pass a frame keeps up. Not in the content: heavier
    // traffic for measuring sets it.
    int _passesPerFrame = 1;
    // While this many of the cars it spawned are on the road a pass places
    // none (0: no limit); the pass still counts against its request.
    int _maxCarsPresent = 0;

    void Spawn(const Data::CarSpawnData& data);
    void OnSystemUpdate(float deltaTime) override;
    void ProcessSpawning();
    // Cars spawned by this generator that are on the road now.
    int CarsPresent() const;
    bool TryToSpawn(SpawnData& data);
    Cars::CarController* SpawnCar(const glm::vec3& pos, const glm::quat& rotation, Levels::RoadMarkup* lanes);
    void CleanQueue();
    void OnLevelCleanUp();

    // The look rotation along dir with world up: +Z turned onto dir.
    static glm::quat LookRotation(const glm::vec3& dir);

    const std::vector<SpawnData>& PendingRequests() const { return _spawnData; }
    // Cars spawned and not yet known to be returned, oldest first.
    size_t TrackedCarCount() const { return m_SpawnedCars.size() - m_SpawnedHead; }
    Cars::CarController* TrackedCar(size_t i) const { return m_SpawnedCars[m_SpawnedHead + i].Get(); }
    long long SpawnPasses() const { return m_SpawnPasses; }
    long long CarsSpawned() const { return m_CarsSpawned; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    // One pass for the request at index `request`: true when it stays queued.
    bool ServePass(size_t request, int& present);
    void Enqueue(Cars::CarController* car);
    void Dequeue();

    std::vector<SpawnData> _spawnData;
    std::vector<const Data::CarData*> _buffer;
    // A queue kept in a vector: live entries from m_SpawnedHead on; the dead
    // front is compacted away in place, so steady traffic allocates nothing.
    std::vector<engine::Ref<Cars::CarController>> m_SpawnedCars;
    size_t m_SpawnedHead = 0;
    long long m_SpawnPasses = 0;
    long long m_CarsSpawned = 0;
};

}  // namespace Generator
