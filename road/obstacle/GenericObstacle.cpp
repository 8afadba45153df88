/*
 * Moves an obstacle's links between a free and an active list while the obstacle goes on and off
 * the road. Awake makes the first link, CreateLink hands links out, and Decommission and Withdraw
 * take them out of their chains before freeing them. Only Decommission returns the obstacle to its
 * pool; after Withdraw it still has to be decommissioned.
 */
#include "road/obstacle/GenericObstacle.h"

#include "road/RoadLane.h"
#include "road/RoadMarkup.h"

#include <algorithm>

#include "core/pooling/PoolingExt.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "road/ILinkableExtensions.h"
#include "road/obstacle/ObstacleLink.h"

namespace Obstacle {

using engine::TypeRegistry;
using Levels::ObstacleLink;

LR_REGISTER_TYPE(TypeRegistry::Component<GenericObstacle>("GenericObstacle")
                     .Field("m_Collider", &GenericObstacle::m_Collider));
LR_REGISTER_TYPE(TypeRegistry::Component<DestructibleObstacle>("DestructibleObstacle").Base<GenericObstacle>());
LR_REGISTER_TYPE(TypeRegistry::Component<IndestructibleObstacle>("IndestructibleObstacle").Base<GenericObstacle>());

namespace {
constexpr int kLinksPerRefill = 5;
}

void GenericObstacle::Awake() {
    if (!m_Collider) m_Collider = GetSceneObject().GetComponent<engine::Collider>();
    if (!m_Collider) m_Collider = GetSceneObject().GetComponentInChildren<engine::Collider>(true);
    // Room for the link made in Awake plus one refill: 1 + 5 = 6.
    m_ActiveLinks.reserve(kLinksPerRefill + 1);
    m_FreeLinks.reserve(kLinksPerRefill + 1);
    CreateLink(1);
}

glm::vec3 GenericObstacle::Position() const { return GetTransform().Position(); }

void GenericObstacle::SetPosition(const glm::vec3& position) { GetTransform().SetPosition(position); }

Levels::Bounds GenericObstacle::GetBounds() const {
    if (!m_Collider) {
        m_Bounds = Levels::Bounds{};
        return m_Bounds;
    }
    Levels::Bounds b = m_Collider->bounds();
    // Only the size comes from the collider; a collider set off from the object's origin does not
    // shift the box.
    b.center = Position();
    m_Bounds = b;
    return b;
}

void GenericObstacle::CreateLink(int count) {
    for (int n = 0; n < count; ++n) {
        auto* link = GetSceneObject().AddComponent<ObstacleLink>();
        link->Init(this);
        m_FreeLinks.push_back(link);
    }
}

ObstacleLink* GenericObstacle::CreateLink() {
    // The refill guarantees that back() below has an element; the link freed last is reused first.
    if (m_FreeLinks.empty()) CreateLink(kLinksPerRefill);
    ObstacleLink* link = m_FreeLinks.back();
    m_FreeLinks.pop_back();
    m_ActiveLinks.push_back(link);
    return link;
}

void GenericObstacle::FreeLink(ObstacleLink* link) {
    auto it = std::find(m_ActiveLinks.begin(), m_ActiveLinks.end(), link);
    // A link that is not active is ignored, so freeing one twice cannot put it in the free list
    // twice.
    if (it == m_ActiveLinks.end()) return;
    m_ActiveLinks.erase(it);
    m_FreeLinks.push_back(link);
}

void GenericObstacle::Show() { GetSceneObject().SetActive(true); }

void GenericObstacle::Hide() { GetSceneObject().SetActive(false); }

void GenericObstacle::Commission() { Show(); }

void GenericObstacle::Decommission(bool bForce) {
    if (!IsCommissioned()) return;
    // Deactivates directly instead of through the virtual Hide, so a destructible obstacle going
    // back to its pool sends no flying-away cube.
    GetSceneObject().SetActive(false);
    while (!m_ActiveLinks.empty()) {
        // FreeLink erases the front link from the active list, which moves the loop on and ends
        // it. The link must leave its chain first, since a freed link can be handed out again.
        ObstacleLink* link = m_ActiveLinks.front();
        if (bForce) Levels::ILinkableExtensions::ClearLinks(link);
        else Levels::ILinkableExtensions::Unlink(link);
        FreeLink(link);
    }
    Pooling::PoolingExt::ReturnToPool(*this);
}

void GenericObstacle::Withdraw(Levels::RoadMarkup* markup) {
    if (!IsCommissioned()) return;
    // As in Decommission, Hide is bypassed, so withdrawing does not look like a smash.
    GetSceneObject().SetActive(false);
    while (!m_ActiveLinks.empty()) {
        ObstacleLink* link = m_ActiveLinks.front();
        Levels::ILinkableExtensions::Unlink(link);
        // A car that joins a lane later looks for its place among the lane's
        // objects: the link must not be found there.
        if (markup)
            for (Levels::RoadLane* lane : markup->m_Lanes)
                if (lane) lane->RemoveObject(link);
        FreeLink(link);
    }
}

void DestructibleObstacle::Hide() {
    GenericObstacle::Hide();
    GM::Hub::SpawnFlyingAwayCube.Fire(Position());
}

}  // namespace Obstacle
