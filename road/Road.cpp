/*
 * Sets up a pooled road segment when it is placed and takes it apart when it is recycled. Init
 * colours it, prepares its markup, chains it to the segment behind, places obstacles and then
 * requests traffic; Decommission undoes the placement and gives the segment back to the pool. The
 * chain between segments is kept in the RoadMarkup objects, so linking and the Next and Prev
 * lookups go through them.
 */
#include "road/Road.h"

#include "core/pooling/PoolingExt.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "road/RoadData.h"
#include "road/ILinkableExtensions.h"
#include "road/RoadMarkup.h"
#include "road/SpawnBounds.h"
#include "road/obstacle/ObstacleSpawnBounds.h"

namespace Levels {

using Ext = ILinkableExtensions;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<Road>("Road")
                     .Field("_roadLineAsphalt", &Road::_roadLineAsphalt)
                     .Field("_roadMark", &Road::_roadMark)
                     .Field("_groundColor", &Road::_groundColor)
                     .Field("_carSpawnBounds", &Road::_carSpawnBounds)
                     .Field("m_RoadMarkup", &Road::m_RoadMarkup));

void Road::Awake() {
    // Obstacles are parented to the segment while it is placed.
    GetTransform().ReserveChildren(GetTransform().ChildCount() + 16);
    // A markup set in the content wins; the search only fills a missing one.
    if (!m_RoadMarkup) m_RoadMarkup = GetSceneObject().GetComponentInChildren<RoadMarkup>(true);
    m_ObstacleSpawner = GetSceneObject().GetComponentInChildren<Obstacle::ObstacleSpawnBounds>(true);
}

glm::vec3 Road::Position() const { return GetTransform().Position(); }

Road* Road::Next() const {
    RoadMarkup* next = m_RoadMarkup ? m_RoadMarkup->Next() : nullptr;
    return next ? next->GetRoad() : nullptr;
}

Road* Road::Prev() const {
    RoadMarkup* prev = m_RoadMarkup ? m_RoadMarkup->Prev() : nullptr;
    return prev ? prev->GetRoad() : nullptr;
}

// The order matters: ApplyColors reads m_RoadData, and lanes drop their links in RoadLane::Init,
// so the markup is prepared before prev is linked to it. Traffic is requested last, once the
// obstacles that cars must keep away from are in place. The request points at _carSpawnBounds
// itself, so that vector must outlive it.
void Road::Init(Road* prev, Generator::RoadData* data, const Generator::ColorIndexData& ciData) {
    m_RoadData = data;
    ApplyColors(ciData);
    if (m_RoadMarkup) m_RoadMarkup->Init(this);
    if (prev) prev->SetNext(this);
    if (m_ObstacleSpawner) m_ObstacleSpawner->OnComission();
    GM::Hub::SpawnCars.Fire(Data::CarSpawnData{m_RoadMarkup, &_carSpawnBounds, m_RoadData});
}

void Road::ApplyColors(const Generator::ColorIndexData& data) {
    const Generator::ColorData* colors = m_RoadData ? m_RoadData->GetColorData() : nullptr;
    if (!colors) return;
    using Utility::MaterialBlockLookup;
    // The three references are held across the later lookups, so the lookup must not move blocks
    // it has already handed out.
    const auto& asphalt = MaterialBlockLookup::GetSharedColorBlock(colors->MaterialsRoadAsphaltList().at(data.AsphaltColor));
    const auto& mark = MaterialBlockLookup::GetSharedColorBlock(colors->MaterialsRoadMark().at(data.RoadMarkColor));
    const auto& ground = MaterialBlockLookup::GetSharedColorBlock(colors->MaterialsGroundColorList().at(data.GroundColor));
    SetPropertyBlock(_roadLineAsphalt, asphalt);
    SetPropertyBlock(_roadMark, mark);
    if (_groundColor) _groundColor->SetPropertyBlock(ground);
}

void Road::SetPropertyBlock(const std::vector<engine::MeshRenderer*>& renderers, const engine::MaterialPropertyBlock& block) {
    for (engine::MeshRenderer* r : renderers)
        if (r) r->SetPropertyBlock(block);
}

void Road::SetNext(Road* next) {
    // Linking the same neighbour again is a no-op, so an existing chain is not tied twice.
    if (!next || next == Next() || !m_RoadMarkup) return;
    Ext::Link(m_RoadMarkup, next->m_RoadMarkup, nullptr);
}

void Road::SetPrev(Road* prev) {
    if (prev) prev->SetNext(this);
}

void Road::Commission() { GetSceneObject().SetActive(true); }

void Road::Decommission(bool bForce) {
    // Guards against handing the same segment to the pool twice.
    if (!IsCommissioned()) return;
    if (m_ObstacleSpawner) m_ObstacleSpawner->DecomissionObstacles();
    GetSceneObject().SetActive(false);
    if (m_RoadMarkup) {
        if (bForce) m_RoadMarkup->ClearMarkup();
        else m_RoadMarkup->ResetMarkup();
    }
    // Comes last, because the pool may hand the segment out again and by then its obstacles and
    // markup must be released.
    Pooling::PoolingExt::ReturnToPool(*this);
}

}  // namespace Levels
