/*
 * Keeps track of what stands on a lane and answers the spatial questions asked about it. Adding or
 * removing an object refreshes the cached end objects, and when these change OnAfterLink ties them
 * to the nearest objects in the adjoining lanes, looking past empty ones. Init must run after the
 * lane has been moved to its place, since the boxes are shifted by its current Z. ResetLane and
 * ClearLane empty the lane and tell the cars on it to let go.
 */
#include "road/RoadLane.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "cars/CarController.h"
#include "road/CarLink.h"
#include "road/ILinkableExtensions.h"
#include "road/LaneHolder.h"
#include "road/TrafficDriver.h"

namespace Levels {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Struct<Bounds>("Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents));
LR_REGISTER_TYPE(TypeRegistry::Component<RoadLane>("RoadLane")
                     .Field("m_LaneSegments", &RoadLane::m_LaneSegments)
                     .Field("m_BoundsOffset", &RoadLane::m_BoundsOffset)
                     .Field("m_LeftLane", &RoadLane::m_LeftLane)
                     .Field("m_RightLane", &RoadLane::m_RightLane));

namespace {

// Squared distance from p to the box, 0 inside it. With centre 0 and extents (2, 1, 50), the point
// (5, 0, 0) exceeds the box by 3 in x only, which gives 9.
float SqrDistance(const Bounds& b, const glm::vec3& p) {
    const glm::vec3 d = glm::max(glm::abs(p - b.center) - b.extents, glm::vec3(0.0f));
    return glm::dot(d, d);
}

}  // namespace

void RoadLane::Awake() {
    // Must be copied before the first UpdateBounds, which overwrites m_LaneSegments with world Z.
    m_OriginalBounds = m_LaneSegments;
    // Room for the cars and obstacles of a busy lane, so placing them never allocates.
    m_ObjectsOnLane.Reserve(32);
}

glm::vec3 RoadLane::Position() const { return GetTransform().Position(); }

void RoadLane::Init(Levels::Road* owner) {
    m_Road = owner;
    ILinkableExtensions::ClearLinks(this);
    m_ObjectsOnLane.Clear();
    m_MinZObj = m_MaxZObj = nullptr;
    UpdateBounds();
}

void RoadLane::UpdateBounds() {
    const float z = GetTransform().Position().z;
    for (size_t i = 0; i < m_LaneSegments.size() && i < m_OriginalBounds.size(); ++i) {
        // Starts from the authored box each time, so the shifts of a reused lane do not add up: a
        // centre at 10 becomes 210 with the lane at 200 and later 310 at 300. Only Z is shifted.
        // The last box leaves its centre and width as those of the whole lane.
        Bounds b = m_OriginalBounds[i];
        b.center.z += z;
        m_LaneSegments[i] = b;
        m_LaneCenter = b.center;
        m_LaneXWidth = b.Size().x;
        // The enclosing box only ever grows; nothing reads it at run time.
        if (m_HasBounds) {
            m_Bounds.Encapsulate(b);
        } else {
            m_Bounds = b;
            m_HasBounds = true;
        }
    }
}

bool RoadLane::AddObject(ILinkable* obj, bool) {
    // An object that is already here is refused, and the ends and links stay as they are.
    if (!m_ObjectsOnLane.Insert(obj)) return false;
    CheckTerminalCars(true);
    return true;
}

bool RoadLane::RemoveObject(ILinkable* obj, bool) {
    if (!m_ObjectsOnLane.Erase(obj)) return false;
    CheckTerminalCars(true);
    return true;
}

// A null on either side yields the other one, so a scan can start from null. On equal Z the
// earlier choice stays.
ILinkable* RoadLane::MinZFunc(ILinkable* choice, ILinkable* candidate) {
    if (!choice || !candidate || choice == candidate) return choice ? choice : candidate;
    return candidate->Position().z < choice->Position().z ? candidate : choice;
}

ILinkable* RoadLane::MaxZFunc(ILinkable* choice, ILinkable* candidate) {
    if (!choice || !candidate || choice == candidate) return choice ? choice : candidate;
    return candidate->Position().z > choice->Position().z ? candidate : choice;
}

ILinkable* RoadLane::GetZObject(Selector selector) const {
    ILinkable* choice = nullptr;
    for (ILinkable* o : m_ObjectsOnLane) choice = selector(choice, o);
    return choice;
}

// The ends are cached from the last call, and cars that move in between do not update them. An
// object added between the two ends changes neither, so the links across the border are left
// alone.
void RoadLane::CheckTerminalCars(bool updateLinks) {
    ILinkable* mn = GetZObject(&MinZFunc);
    ILinkable* mx = GetZObject(&MaxZFunc);
    if (mn == m_MinZObj && mx == m_MaxZObj) return;
    m_MinZObj = mn;
    m_MaxZObj = mx;
    if (updateLinks) OnAfterLink();
}

// On an empty lane the search goes on through the chain to the closest object: forward it is the
// rear end of the first occupied lane ahead, backward the front end of the first one behind.
// GetMaxZObj mirrors this.
ILinkable* RoadLane::GetMinZObj(bool bForward) const {
    if (m_MinZObj) return m_MinZObj;
    if (bForward) {
        for (const RoadLane* l = m_NextLane; l; l = l->m_NextLane)
            if (l->m_MinZObj) return l->m_MinZObj;
    } else {
        for (const RoadLane* l = m_PrevLane; l; l = l->m_PrevLane)
            if (l->m_MaxZObj) return l->m_MaxZObj;
    }
    return nullptr;
}

ILinkable* RoadLane::GetMaxZObj(bool bBackward) const {
    if (m_MaxZObj) return m_MaxZObj;
    if (bBackward) {
        for (const RoadLane* l = m_PrevLane; l; l = l->m_PrevLane)
            if (l->m_MaxZObj) return l->m_MaxZObj;
    } else {
        for (const RoadLane* l = m_NextLane; l; l = l->m_NextLane)
            if (l->m_MinZObj) return l->m_MinZObj;
    }
    return nullptr;
}

// In each pair b is the object behind and a the one ahead. If this lane is empty, its own side is
// filled from beyond it, so the car behind is tied straight to the car ahead and both blocks
// arrive at the same pair.
void RoadLane::OnAfterLink() {
    if (m_NextLane) {
        ILinkable* a = m_NextLane->GetMinZObj(true);
        ILinkable* b = m_ObjectsOnLane.Empty() ? GetMaxZObj(true) : m_MaxZObj;
        if (a && b && a != b) ILinkableExtensions::TieWith(b, a);
    }
    if (m_PrevLane) {
        ILinkable* b = m_PrevLane->GetMaxZObj(true);
        ILinkable* a = m_ObjectsOnLane.Empty() ? GetMinZObj(true) : m_MinZObj;
        if (a && b && a != b) ILinkableExtensions::TieWith(b, a);
    }
}

Bounds RoadLane::GetNearestSegment(const glm::vec3& position, float& sqrDistance) const {
    // With no boxes the result is a default Bounds and FLT_MAX. Of equally near boxes the first
    // wins.
    sqrDistance = FLT_MAX;
    Bounds best;
    for (const Bounds& b : m_LaneSegments) {
        const float d = SqrDistance(b, position);
        if (d < sqrDistance) {
            sqrDistance = d;
            best = b;
        }
    }
    return best;
}

Bounds RoadLane::GetNearestSegment(const glm::vec3& position) const {
    float d;
    return GetNearestSegment(position, d);
}

float RoadLane::GetDistanceTo(const glm::vec3& position) const {
    float d;
    GetNearestSegment(position, d);
    return std::sqrt(d);
}

float RoadLane::GetWidthAt(const glm::vec3&) const { return m_LaneXWidth; }

// Lanes run straight along Z, so only x and y come from the lane.
glm::vec3 RoadLane::GetCenterAt(const glm::vec3& pos) const { return {m_LaneCenter.x, m_LaneCenter.y, pos.z}; }

glm::vec3 RoadLane::GetTerminationPoint(const glm::vec3& position) const {
    const Bounds b = GetNearestSegment(position);
    return {b.center.x, b.Max().y, b.Max().z};
}

bool RoadLane::HasFreeSpace(const Bounds& bounds) const {
    const glm::vec3 mn = bounds.Min(), mx = bounds.Max();
    for (const Bounds& seg : m_LaneSegments) {
        // The box must fit whole into one segment; one that straddles two is refused even when
        // both are empty. Testing two opposite corners is enough for axis-aligned boxes.
        if (!seg.Contains(mn) || !seg.Contains(mx)) continue;
        for (const ILinkable* o : m_ObjectsOnLane)
            if (o->GetBounds().Intersects(bounds)) return false;
        return true;
    }
    return false;
}

bool RoadLane::IsOverlapped(const Bounds& bounds) const {
    for (const Bounds& seg : m_LaneSegments)
        if (seg.Intersects(bounds)) return true;
    return false;
}

ILinkable* RoadLane::GetObstaclesAheadOf(const ILinkable* link, float& distance) const {
    // Stays infinite when no obstacle on this lane lies ahead. The distance is measured along Z
    // between positions, not between box edges.
    distance = std::numeric_limits<float>::infinity();
    if (!link) return nullptr;
    const float z = link->Position().z;
    for (ILinkable* o : m_ObjectsOnLane) {
        if (!o->IsObstacle()) continue;
        const float oz = o->Position().z;
        if (oz > z) {
            distance = std::abs(oz - z);
            return o;
        }
    }
    return nullptr;
}

ILinkable* RoadLane::GetObjectClosestTo(const ILinkable* self, float& sqrDistance) const {
    sqrDistance = FLT_MAX;
    if (!self) return nullptr;
    const glm::vec3 p = self->Position();
    // Objects on this lane come first; the lanes ahead and behind are consulted only when nothing
    // but self is here.
    if (!m_ObjectsOnLane.Empty()) {
        ILinkable* best = nullptr;
        float bestD = FLT_MAX;
        for (ILinkable* o : m_ObjectsOnLane) {
            if (o == self) continue;
            const glm::vec3 d = o->Position() - p;
            const float sq = glm::dot(d, d);
            if (sq < bestD) {
                bestD = sq;
                best = o;
            }
        }
        if (best) {
            sqrDistance = bestD;
            return best;
        }
    }
    ILinkable* a = m_NextLane ? m_NextLane->GetMinZObj(true) : nullptr;
    ILinkable* b = m_PrevLane ? m_PrevLane->GetMaxZObj(true) : nullptr;
    if (a && b) {
        const glm::vec3 da = a->Position() - p, db = b->Position() - p;
        const float sa = glm::dot(da, da), sb = glm::dot(db, db);
        // On equal distance the object behind is chosen.
        if (sa < sb) {
            sqrDistance = sa;
            return a;
        }
        sqrDistance = sb;
        return b;
    }
    if (a) return a == self ? nullptr : a;
    if (b) return b == self ? nullptr : b;
    return nullptr;
}

ILinkable* RoadLane::GetObjectClosestTo(const ILinkable* self) const {
    float d;
    return GetObjectClosestTo(self, d);
}

// Tells the car of a link on a recycled lane to let the lane go.
static void ReleaseHolder(ILinkable* o, const RoadLane* lane) {
    // The cast gives null for links that are not car links, such as obstacles, and these have no
    // holder to tell.
    auto* link = dynamic_cast<CarLink*>(o);
    Cars::CarController* car = link ? link->Current() : nullptr;
    if (LaneHolder* holder = car ? TrafficDriver::HolderOf(*car) : nullptr) holder->OnLaneRecycled(lane);
}

void RoadLane::ResetLane() {
    for (ILinkable* o : m_ObjectsOnLane) {
        ILinkableExtensions::Unlink(o);
        ReleaseHolder(o, this);
    }
    m_ObjectsOnLane.Clear();
    // The ends are cleared directly rather than through CheckTerminalCars, which would tie the
    // neighbouring objects anew while the lane is being taken down.
    m_MinZObj = m_MaxZObj = nullptr;
    ILinkableExtensions::Unlink(this);
}

// Follows the same steps as ResetLane but drops links with ClearLinks, as Init does for the lane.
void RoadLane::ClearLane() {
    for (ILinkable* o : m_ObjectsOnLane) {
        ILinkableExtensions::ClearLinks(o);
        ReleaseHolder(o, this);
    }
    m_ObjectsOnLane.Clear();
    m_MinZObj = m_MaxZObj = nullptr;
    ILinkableExtensions::ClearLinks(this);
}

}  // namespace Levels
