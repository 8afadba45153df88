/*
 * Fills a road segment with obstacles and hands them back later. Awake finds the segment's Road
 * and the marker lists; OnComission first returns what is still out, then spawns the destructible
 * kind and after it the indestructible one. Both go through SpawnKind, which draws markers and
 * templates, takes obstacles from the pool and passes each to StoreSpawnedObstacle. There it is
 * recorded for its return and then integrated into a lane, so the lanes have to exist before
 * OnComission runs.
 */
#include "road/obstacle/ObstacleSpawnBounds.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "core/pooling/PoolingExt.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "road/ILinkableExtensions.h"
#include "road/Road.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "road/obstacle/DestructableObstacle.h"
#include "road/obstacle/GenericObstacle.h"
#include "road/obstacle/IndestructableObstacle.h"
#include "road/obstacle/ObstacleData.h"
#include "road/obstacle/ObstacleExt.h"
#include "road/obstacle/ObstacleLink.h"

namespace Obstacle {

using engine::TypeRegistry;
using Ext = Levels::ILinkableExtensions;

LR_REGISTER_TYPE(TypeRegistry::Component<ObstacleSpawnBounds>("ObstacleSpawnBounds")
                     .Field("_parent", &ObstacleSpawnBounds::_parent)
                     .Field("_destructableObstacleList", &ObstacleSpawnBounds::_destructableObstacleList)
                     .Field("_indestructableObstacleList", &ObstacleSpawnBounds::_indestructableObstacleList)
                     .Field("_destructablePointsList", &ObstacleSpawnBounds::_destructablePointsList)
                     .Field("_indestructablePointsList", &ObstacleSpawnBounds::_indestructablePointsList)
                     .Field("_destructableObstacleCount", &ObstacleSpawnBounds::_destructableObstacleCount)
                     .Field("_indestructableObstacleCount", &ObstacleSpawnBounds::_indestructableObstacleCount));

void ObstacleSpawnBounds::Awake() {
    // A _parent set by content is kept; only without one is the Road looked up through the
    // parents.
    if (!_parent) {
        if (auto* road = GetSceneObject().GetComponentInParent<Levels::Road>()) _parent = &road->GetSceneObject();
    }
    if (_parent) m_OwnerRoad = _parent->GetComponent<Levels::Road>();
    // The refill needs both lists empty. If content fills only one, the other stays empty and
    // OnComission skips that kind.
    if (_destructablePointsList.empty() && _indestructablePointsList.empty()) Validate();
    // SpawnKind copies one marker list at a time, so the larger size is enough: lists of 4 and 7
    // reserve 7.
    m_Places.reserve(std::max(_destructablePointsList.size(), _indestructablePointsList.size()));
    // Both kinds share this list, so their counts add up. A negative count becomes 0 before the
    // cast, because -1 as a size_t would ask for an enormous reserve.
    m_SpawnedObstacles.reserve(static_cast<size_t>(std::max(0, _destructableObstacleCount)) +
                               static_cast<size_t>(std::max(0, _indestructableObstacleCount)));
}

void ObstacleSpawnBounds::Validate() {
    _destructablePointsList.clear();
    _indestructablePointsList.clear();
    GetSceneObject().GetComponentsInChildren(_destructablePointsList, true);
    GetSceneObject().GetComponentsInChildren(_indestructablePointsList, true);
}

void ObstacleSpawnBounds::OnComission() {
    // Without this, a second call would put a new set on top of the obstacles still standing.
    DecomissionObstacles();
    if (!_destructablePointsList.empty()) SpawnDestructibleObjects();
    if (!_indestructablePointsList.empty()) SpawnIndestructibleObjects();
}

void ObstacleSpawnBounds::OnDecomission() { DecomissionObstacles(); }

void ObstacleSpawnBounds::DecomissionObstacles() {
    if (m_SpawnedObstacles.empty()) return;
    for (Pooling::IGenericPoolElement* o : m_SpawnedObstacles) o->Decommission(false);
    // Emptying the list makes a repeated call harmless to the pool: the next one returns early
    // instead of decommissioning the same obstacles twice.
    m_SpawnedObstacles.clear();
}

void ObstacleSpawnBounds::SpawnDestructibleObjects() {
    // A missing data asset goes on as a null list, on which GetRandomItem throws once a place has
    // been drawn.
    SpawnKind(_destructablePointsList,
              _destructableObstacleList ? &_destructableObstacleList->DestructableObstacleList() : nullptr,
              _destructableObstacleCount);
}

void ObstacleSpawnBounds::SpawnIndestructibleObjects() {
    SpawnKind(_indestructablePointsList,
              _indestructableObstacleList ? &_indestructableObstacleList->IndestructableObstacleList() : nullptr,
              _indestructableObstacleCount);
}

template <class Place>
void ObstacleSpawnBounds::SpawnKind(const std::vector<Place*>& places, const std::vector<ObstacleData*>* kinds,
                                    int count) {
    // Drawn places are erased from this copy, so the marker list stays whole for the next set-up.
    // Holding them as Component pointers lets one vector serve both marker types.
    m_Places.assign(places.begin(), places.end());
    engine::Transform* parent = _parent ? &_parent->GetTransform() : nullptr;
    for (int n = 0; n < count; ++n) {
        // An emptied copy yields null: with 2 markers and a count of 3, the third pass places
        // nothing.
        engine::Component* place = ObstacleExt::GetRandomItemSafe(m_Places);
        if (!place) continue;
        // Taking the drawn entry out keeps a later pass from using it again. The find cannot miss,
        // since place has just come from this vector.
        m_Places.erase(std::find(m_Places.begin(), m_Places.end(), place));
        const engine::Template* prefab = ObstacleExt::GetRandomItem(kinds);
        // glm::quat takes w first, so this is the identity rotation; of the marker only the
        // position is used.
        auto* obstacle = Pooling::PoolingExt::Pool<GenericObstacle>(prefab, place->GetTransform().Position(),
                                                                      glm::quat(1, 0, 0, 0), parent, true);
        StoreSpawnedObstacle(obstacle);
    }
}

void ObstacleSpawnBounds::StoreSpawnedObstacle(GenericObstacle* obj) {
    if (!obj) return;
    // Recorded before integration, so an obstacle that ends up without a lane is still returned to
    // its pool.
    m_SpawnedObstacles.push_back(obj);
    IntegrateObstacle(obj);
}

void ObstacleSpawnBounds::IntegrateObstacle(GenericObstacle* obstacle) {
    if (!obstacle) return;
    Levels::RoadMarkup* markup = m_OwnerRoad ? m_OwnerRoad->Markup() : nullptr;
    if (!markup) return;
    const Levels::Bounds bounds = obstacle->GetBounds();
    // Only the count matters here. An obstacle touching no lane stays at its marker and unlinked;
    // otherwise the lane is chosen by position, not from this array.
    if (markup->GetOverlappedLanesNonAlloc(bounds, m_OverlappedLanes.data(), kMaxLanes) == 0) return;
    Levels::RoadLane* lane = markup->GetNearestLane(obstacle->Position());
    if (!lane) {
        engine::Log::Error("Cann't find any suitable lane on " + _parent->Name() + " for " +
                           obstacle->GetSceneObject().Name());
        return;
    }
    glm::vec3 pos = obstacle->Position();
    // Only x changes: an obstacle at x 1.3 in a lane whose centre there is 1.5 moves to 1.5 and
    // keeps its y and z.
    pos.x = lane->GetCenterAt(pos).x;
    obstacle->SetPosition(pos);
    // The link reads its position from the obstacle, so the move to the centre comes first.
    Levels::ObstacleLink* link = obstacle->CreateLink();
    // If the lane does not take the link, the obstacle keeps its centred position but gets no
    // neighbours in the chain.
    if (!lane->AddObject(link)) return;
    // The rule a car grabbing a lane uses (LaneHolder::GrabLane): behind the
    // closest object when the offset to it points along position + forward.
    if (Levels::ILinkable* closest = lane->GetObjectClosestTo(link)) {
        const glm::vec3 d = closest->Position() - pos;
        const glm::vec3 v = pos + glm::vec3(0, 0, 1);
        if (glm::dot(d, v) >= 0) Ext::LinkBehindOf(link, closest);
        else Ext::LinkAheadOf(link, closest);
    }
}

}  // namespace Obstacle
