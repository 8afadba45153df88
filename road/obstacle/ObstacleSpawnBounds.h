#pragma once
#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}
namespace Levels {
class Road;
class RoadLane;
}  // namespace Levels
namespace Pooling {
class IGenericPoolElement;
}

namespace Obstacle {

class DestructableObstacle;
class DestructableObstacleDataList;
class GenericObstacle;
class IndestructableObstacle;
class IndestructableObstacleDataList;
class ObstacleData;

// A segment's obstacle placement (at most one per segment, under it). When
// the segment is set up it draws a few of the marked places at random, fills
// them with random obstacles of the two lists, snaps each onto the centre of
// its lane and links it into that lane's chain.
class ObstacleSpawnBounds final : public engine::Component {
public:
    static constexpr int kMaxLanes = 10;  // a segment has at most 10 lanes

    engine::Ref<engine::SceneObject> _parent;  // the segment's root; obstacles are parented to it
    DestructableObstacleDataList* _destructableObstacleList = nullptr;
    IndestructableObstacleDataList* _indestructableObstacleList = nullptr;
    std::vector<DestructableObstacle*> _destructablePointsList;
    std::vector<IndestructableObstacle*> _indestructablePointsList;
    int _destructableObstacleCount = 1;
    int _indestructableObstacleCount = 1;

    // Called by Road::Init after the segment's lanes are chained.
    void OnComission();
    void OnDecomission();
    // Returns every placed obstacle to its pool (Road::Decommission).
    void DecomissionObstacles();
    void SpawnDestructibleObjects();
    void SpawnIndestructibleObjects();
    void StoreSpawnedObstacle(GenericObstacle* obj);
    void IntegrateObstacle(GenericObstacle* obstacle);
    // The editor's refill of the two place lists: every marker of each kind
    // below this component. Run at creation when content left both empty.
    void Validate();

    const std::vector<Pooling::IGenericPoolElement*>& SpawnedObstacles() const { return m_SpawnedObstacles; }
    Levels::Road* OwnerRoad() const { return m_OwnerRoad; }

protected:
    void Awake() override;

private:
    template <class Place>
    void SpawnKind(const std::vector<Place*>& places, const std::vector<ObstacleData*>* kinds, int count);

    std::vector<Pooling::IGenericPoolElement*> m_SpawnedObstacles;
    Levels::Road* m_OwnerRoad = nullptr;
    std::array<Levels::RoadLane*, kMaxLanes> m_OverlappedLanes{};
    std::vector<engine::Component*> m_Places;  // working copy of a place list
};

}  // namespace Obstacle
