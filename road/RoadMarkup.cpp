/*
 * Keeps the lanes of one stretch of road in step with their markup. Init hands the owning road to
 * each lane, and OnAfterLink then carries a link between two markups down to their lanes. The
 * queries search the same lane list, and ResetMarkup and ClearMarkup undo the linking on the lanes
 * before the markup itself.
 */
#include "road/RoadMarkup.h"

#include <cfloat>

#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "road/ILinkableExtensions.h"
#include "road/Road.h"
#include "road/RoadLane.h"

namespace Levels {

using Ext = ILinkableExtensions;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<RoadMarkup>("RoadMarkup")
                     .Field("m_MarkupWidth", &RoadMarkup::m_MarkupWidth)
                     .Field("m_LaneDims", &RoadMarkup::m_LaneDims)
                     .Field("m_MarkupLength", &RoadMarkup::m_MarkupLength)
                     .Field("m_MarkupOffset", &RoadMarkup::m_MarkupOffset)
                     .Field("m_Lanes", &RoadMarkup::m_Lanes));

RoadLane* RoadMarkup::operator[](int i) const {
    if (i < 0 || i >= static_cast<int>(m_Lanes.size())) return nullptr;
    return m_Lanes[static_cast<size_t>(i)];
}

glm::vec3 RoadMarkup::Position() const { return m_Owner ? m_Owner->Position() : GetTransform().Position(); }

void RoadMarkup::Init(Levels::Road* owner) {
    m_Owner = owner;
    for (RoadLane* lane : m_Lanes)
        if (lane) lane->Init(owner);
}

void RoadMarkup::OnAfterLink() {
    for (int i = 0; i < static_cast<int>(m_Lanes.size()); ++i) {
        // The index operator returns null past the end, so with 3 lanes here and 2 in the
        // neighbour, lane 2 gets no neighbour on that side.
        RoadLane* next = m_NextMarkup ? (*m_NextMarkup)[i] : nullptr;
        RoadLane* prev = m_PrevMarkup ? (*m_PrevMarkup)[i] : nullptr;
        Ext::Link(m_Lanes[static_cast<size_t>(i)], next, prev);
    }
}

RoadLane* RoadMarkup::GetNearestLane(const glm::vec3& position) const {
    RoadLane* best = nullptr;
    float bestDistance = FLT_MAX;
    for (RoadLane* lane : m_Lanes) {
        if (!lane) continue;
        const float d = lane->GetDistanceTo(position);
        // The strict comparison keeps the earlier lane on a tie; with no lanes the result stays
        // null.
        if (d < bestDistance) {
            bestDistance = d;
            best = lane;
        }
    }
    return best;
}

int RoadMarkup::GetOverlappedLanesNonAlloc(const Bounds& bounds, RoadLane** result, int resultLength) const {
    const glm::vec3 size = bounds.Size();
    // The squared length is zero only when all three sides are, so a flat box of 4 by 0 by 10
    // passes with 116.
    if (!result || resultLength <= 0 || glm::dot(size, size) <= 0) {
        engine::Log::Error("invalid bounds");
        return 0;
    }
    int n = 0;
    // Once result is full, further overlapping lanes are left out, so a return value equal to
    // resultLength may not be the whole count.
    for (RoadLane* lane : m_Lanes)
        if (lane && n < resultLength && lane->IsOverlapped(bounds)) result[n++] = lane;
    return n;
}

void RoadMarkup::ResetMarkup() {
    for (RoadLane* lane : m_Lanes)
        if (lane) lane->ResetLane();
    Ext::Unlink(this);
}

void RoadMarkup::ClearMarkup() {
    for (RoadLane* lane : m_Lanes)
        if (lane) lane->ClearLane();
    Ext::ClearLinks(this);
}

}  // namespace Levels
