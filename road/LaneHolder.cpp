#include "road/LaneHolder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneObject.h"
#include "cars/CarController.h"
#include "cars/CarMotion.h"
#include "road/TrafficDriver.h"
#include "road/CarLink.h"
#include "road/GenericLink.h"
#include "road/ILinkableExtensions.h"
#include "road/Road.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"

namespace Levels {

using Ext = ILinkableExtensions;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<LaneHolder>("LaneHolder")
                     .Field("m_CarPawn", &LaneHolder::m_CarPawn)
                     .Field("m_LaneTolerance", &LaneHolder::m_LaneTolerance)
                     .Field("m_ActiveLink", &LaneHolder::m_ActiveLink)
                     .Field("m_OldLink", &LaneHolder::m_OldLink));

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Time over which a car that brakes makes up a difference in speed: a move
// vector turns toward the desired one by 5 per step against the gravity
// part of about 96, so a speed difference falls to a third in about 0.4 s.
// What it still covers meanwhile is at most the difference times 0.4 s;
// 0.6 s leaves room for the frame in which it has not yet reacted.
constexpr float kBrakeTime = 0.6f;

// How fast the object of a link moves along the road: a car its forward
// speed (its current speed counts the vertical gravity part), a car the
// player has left or an obstacle none.
float ForwardSpeed(const ILinkable& link) {
    const auto* generic = dynamic_cast<const GenericLink*>(&link);
    const CarLink* carLink = generic ? const_cast<GenericLink*>(generic)->AsCarLink() : nullptr;
    if (!carLink) return link.IsObstacle() ? 0.0f : std::max(0.0f, link.CurrentSpeed());
    const Cars::CarController* car = carLink->Current();
    if (!car || car->IsStandingLeft()) return 0.0f;
    return std::max(0.0f, car->Motion().MoveDirection().z);
}

const Cars::CarController* CarOf(const ILinkable& link) {
    const auto* generic = dynamic_cast<const GenericLink*>(&link);
    const CarLink* carLink = generic ? const_cast<GenericLink*>(generic)->AsCarLink() : nullptr;
    return carLink ? carLink->Current() : nullptr;
}
}  // namespace

void LaneHolder::Awake() {
    if (!m_CarPawn) m_CarPawn = GetSceneObject().GetComponent<Cars::CarController>();
    // A held car is driven as traffic by its lane holder's driver.
    if (m_CarPawn && !GetSceneObject().GetComponent<TrafficDriver>()) GetSceneObject().AddComponent<TrafficDriver>();
    // Content names components by their object, so two links on one object
    // are found here: the first is the active link, the second the old one.
    if (!m_ActiveLink || !m_OldLink) {
        std::vector<CarLink*> links;
        GetSceneObject().GetComponents(links);
        if (!m_ActiveLink && !links.empty()) m_ActiveLink = links[0];
        if (!m_OldLink && links.size() > 1) m_OldLink = links[1] == m_ActiveLink ? links[0] : links[1];
    }
}

float LaneHolder::XPosition() const { return m_Lane ? m_XPosition : m_CarPawn->Position().x; }

ILinkable* LaneHolder::Next() const { return m_ActiveLink ? m_ActiveLink->NextLink() : nullptr; }

bool LaneHolder::HasNext() const { return Next() != nullptr; }
bool LaneHolder::HasLaneLeft() const { return m_Lane && m_Lane->LeftLane(); }
bool LaneHolder::HasLaneRight() const { return m_Lane && m_Lane->RightLane(); }

void LaneHolder::ReleaseLane(RoadLane*& lane) {
    if (lane) lane->RemoveObject(m_ActiveLink);
    lane = nullptr;
}

void LaneHolder::SetLane(RoadLane* lane) {
    m_Lane = lane;
    if (lane) m_LastLane = lane;
}

void LaneHolder::GrabLane(RoadLane* newLane, bool bForce) {
    if (!newLane) return;
    m_IsOnLane = false;
    ReleaseLane(m_Lane);
    SetLane(newLane);
    if (!bForce) {
        m_OldLink->Copy(m_ActiveLink);
        Ext::ClearLinks(m_ActiveLink);
    }
    const glm::vec3 carPos = m_CarPawn->Position();
    const float slack = (m_Lane->GetWidthAt(carPos) - m_CarPawn->CarBounds().Size().x) * 0.5f;
    const float centre = m_Lane->GetCenterAt(carPos).x;
    m_XPosition = engine::Random::Range(centre - slack, centre + slack);
    if (bForce) {
        m_CarPawn->GetTransform().SetPosition({m_XPosition, 0.8f, carPos.z});
        m_IsOnLane = true;
    }
    JoinChain();
}

void LaneHolder::JoinChain() { JoinChain(m_Lane, m_ActiveLink, m_CarPawn->Position()); }

void LaneHolder::JoinChain(RoadLane* lane, CarLink* link, const glm::vec3& pos) {
    lane->AddObject(link);
    ILinkable* closest = lane->GetObjectClosestTo(link);
    if (closest) {
        const glm::vec3 d = closest->Position() - pos;
        const glm::vec3 v = pos + glm::vec3(0, 0, 1);
        if (glm::dot(d, v) >= 0) Ext::LinkBehindOf(link, closest);
        else Ext::LinkAheadOf(link, closest);
    }
}

RoadLane* LaneHolder::SideLaneReached(const RoadLane* lane) const {
    // The body's world box, turned with the car; the crash trigger reaches
    // 0.1 beyond it on each side.
    constexpr float kTriggerMargin = 0.1f;
    bool any = false;
    Bounds body;
    for (const engine::Collider* c : m_CarPawn->_colliders) {
        if (!c) continue;
        if (!any) body = c->bounds();
        else body.Encapsulate(c->bounds());
        any = true;
    }
    if (!any) body = m_CarPawn->CarBounds();
    const float lo = body.Min().x - kTriggerMargin, hi = body.Max().x + kTriggerMargin;
    RoadLane* best = nullptr;
    float bestOverlap = 0;
    for (RoadLane* side : {lane->LeftLane(), lane->RightLane()}) {
        if (!side) continue;
        const glm::vec3 pos = m_CarPawn->Position();
        const float c = side->GetCenterAt(pos).x, half = side->GetWidthAt(pos) * 0.5f;
        const float overlap = std::min(hi, c + half) - std::max(lo, c - half);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = side;
        }
    }
    return best;
}

void LaneHolder::ReleaseSideLane() {
    if (m_SideLane) m_SideLane->RemoveObject(m_OldLink);
    m_SideLane = nullptr;
}

void LaneHolder::StandInPlace() {
    const glm::vec3 pos = m_CarPawn->Position();
    RoadLane* lane = LaneUnder(pos);
    // A ridden car that crosses a segment border is added to the next lane's
    // objects (and may have been linked to by cars grabbing that lane): all
    // of that goes first.
    DoUnlink();
    if (!lane) return;
    StandOnLane(lane);
    if (RoadLane* side = SideLaneReached(lane)) {
        m_SideLane = side;
        JoinChain(side, m_OldLink, pos);
    }
}

void LaneHolder::StandOnLane(RoadLane* lane) {
    if (!lane) return;
    ReleaseLane(m_Lane);
    SetLane(lane);
    m_XPosition = m_CarPawn->Position().x;
    m_IsOnLane = true;  // never a car changing lanes: followers may go around it
    JoinChain();
}

RoadLane* LaneHolder::LaneUnder(const glm::vec3& pos) const {
    // Lane boxes tile the road, so stepping to whichever neighbour lane is
    // nearer the position reaches the lane that holds it. A last lane whose
    // segment has been recycled since ends far away and is not taken.
    constexpr int kMaxSteps = 64;
    constexpr float kMaxDistance = 1.0f;
    RoadLane* lane = m_Lane ? m_Lane : m_LastLane;
    if (!lane) return nullptr;
    float best = lane->GetDistanceTo(pos);
    for (int step = 0; step < kMaxSteps && best > 0; ++step) {
        RoadLane* nearer = nullptr;
        for (RoadLane* n : {lane->LeftLane(), lane->RightLane(), lane->NextLane(), lane->PrevLane()}) {
            if (!n) continue;
            if (const float d = n->GetDistanceTo(pos); d < best) {
                best = d;
                nearer = n;
            }
        }
        if (!nearer) break;
        lane = nearer;
    }
    return best <= kMaxDistance ? lane : nullptr;
}

void LaneHolder::GrabLeftLane() {
    if (m_Lane && m_Lane->LeftLane()) GrabLane(m_Lane->LeftLane(), false);
}

void LaneHolder::GrabRightLane() {
    if (m_Lane && m_Lane->RightLane()) GrabLane(m_Lane->RightLane(), false);
}

void LaneHolder::OnSegmentChanged(Road* newSegment) {
    if (!newSegment) return;
    RoadLane* target = m_Lane && m_Lane->NextLane() ? m_Lane->NextLane() : nullptr;
    if (!target && newSegment->Markup()) target = newSegment->Markup()->GetNearestLane(m_CarPawn->Position());
    if (!target) return;
    // A car that drove on no lane (a scripted car) keeps its line on the lane
    // it takes, as one put on a lane where it stands does: the x held from
    // before would be left over from another life of the pooled car.
    if (!m_Lane) m_XPosition = m_CarPawn->Position().x;
    if (m_Lane) m_Lane->RemoveObject(m_ActiveLink);
    target->AddObject(m_ActiveLink);
    SetLane(target);
}

void LaneHolder::OnSystemFixedUpdate(float) {
    const float z = m_CarPawn->Position().z;
    if (!m_IsOnLane && m_Lane) {
        m_IsOnLane = std::abs(m_CarPawn->Position().x - m_XPosition) <= m_LaneTolerance;
        if (m_IsOnLane) Ext::Unlink(m_OldLink);
    }
    if (ILinkable* n = m_OldLink->NextLink(); n && n->Position().z < z) Ext::ShiftForward(m_OldLink);
    if (ILinkable* n = m_ActiveLink->NextLink(); n && n->Position().z < z) Ext::ShiftForward(m_ActiveLink);
}

void LaneHolder::DoReset() {
    Ext::ClearLinks(m_ActiveLink);
    Ext::ClearLinks(m_OldLink);
    ReleaseLane(m_Lane);
    ReleaseSideLane();
    m_LastLane = nullptr;
}

void LaneHolder::OnLaneRecycled(const RoadLane* lane) {
    if (lane && m_Lane == lane) m_Lane = nullptr;
    if (lane && m_LastLane == lane) m_LastLane = nullptr;
    if (lane && m_SideLane == lane) m_SideLane = nullptr;
}

void LaneHolder::DoUnlink() {
    Ext::Unlink(m_ActiveLink);
    Ext::Unlink(m_OldLink);
    ReleaseLane(m_Lane);
    ReleaseSideLane();
}

// The object the car keeps its distance from: the next one on its lane or,
// when its new lane is empty ahead in the middle of a lane change, the one
// ahead of its old place. Without that fallback a car that pulls out into an
// empty lane would take the road as free and speed up into the car it is
// still behind until it has moved across.
GenericLink* LaneHolder::Ahead() const {
    return m_ActiveLink->m_NextLink ? m_ActiveLink->m_NextLink : m_OldLink->m_NextLink;
}

float LaneHolder::GetDistanceToNext() const {
    GenericLink* next = Ahead();
    if (!next) return kInfinity;
    const glm::vec3 pos = m_CarPawn->Position();
    float d = glm::distance(pos, next->Position());
    if (ILinkable* oldNext = m_OldLink->NextLink()) d = std::min(d, glm::distance(pos, oldNext->Position()));
    return d;
}

float LaneHolder::GetNextSpeed() const {
    GenericLink* next = Ahead();
    return next ? next->CurrentSpeed() : kInfinity;
}

float LaneHolder::GetNextMaxSpeed() const {
    GenericLink* next = Ahead();
    if (!next) return kInfinity;
    CarLink* car = next->AsCarLink();
    return car ? car->MaxSpeed() : 0.0f;
}

float LaneHolder::GetNextDepth() const {
    GenericLink* next = Ahead();
    return next ? next->GetBounds().Size().z : 0.0f;
}

bool LaneHolder::IsNextManeuvering() const {
    GenericLink* next = m_ActiveLink->m_NextLink;
    CarLink* car = next ? next->AsCarLink() : nullptr;
    const LaneHolder* holder = car && car->Current() ? TrafficDriver::HolderOf(*car->Current()) : nullptr;
    return holder && !holder->OnLane();
}

float LaneHolder::GetDeadEndDistance() const {
    if (!m_Lane || m_Lane->SegmentsCount() <= 1) return kInfinity;
    const glm::vec3 pos = m_CarPawn->Position();
    return glm::distance(pos, m_Lane->GetTerminationPoint(pos));
}

bool LaneHolder::IsLaneFree(const RoadLane* lane, const Cars::CarController* car) {
    if (!lane || !car) return false;
    const glm::vec3 carPos = car->Position();
    const glm::vec3 centre = lane->GetCenterAt(carPos);
    m_CheckBounds.center = {centre.x, centre.y, carPos.z};
    m_CheckBounds.extents = car->CarBounds().Size() * m_CheckScale * 0.5f;
    return lane->HasFreeSpace(m_CheckBounds);
}

bool LaneHolder::SideLaneFree(const RoadLane* side) const {
    if (!side) return false;
    float distance = kInfinity;
    const ILinkable* obstacle = side->GetObstaclesAheadOf(m_ActiveLink, distance);
    return IsLaneFree(side, m_CarPawn) && (!obstacle || distance > 10.0f) && HasRoomToPullIn(side);
}

bool LaneHolder::HasRoomToPullIn(const RoadLane* lane) const {
    const Cars::CarController& self = *m_CarPawn;
    const glm::vec3 pos = self.Position();
    const float depth = self.CarBounds().Size().z;
    const float speed = std::max(0.0f, self.Motion().MoveDirection().z);
    // Whether one object on the lane is far enough away along the road.
    auto clear = [&](const ILinkable& o) {
        const Cars::CarController* other = CarOf(o);
        if (other == &self) return true;
        const float dz = o.Position().z - pos.z;
        const float otherDepth = o.GetBounds().Size().z;
        const float contact = 0.5f * (depth + otherDepth);
        const float otherSpeed = ForwardSpeed(o);
        if (dz >= 0) {
            // Ahead: outside this car's own minimum distance, and far enough
            // to brake to the other's speed before touching it.
            const float need = std::max(self._forwardMinDistance + depth, contact + std::max(0.0f, speed - otherSpeed) * kBrakeTime);
            return dz >= need;
        }
        // Behind: a car there must not find this one inside its minimum
        // distance, and must have room to brake to this car's speed.
        float need = contact;
        if (other) need = std::max(other->_forwardMinDistance + otherDepth, contact + std::max(0.0f, otherSpeed - speed) * kBrakeTime);
        return -dz >= need;
    };
    // The lane's chain runs on across segment borders: the lanes before and
    // after it hold the cars near either end of it.
    for (const RoadLane* l : {lane, static_cast<const RoadLane*>(lane->PrevLane()), static_cast<const RoadLane*>(lane->NextLane())}) {
        if (!l) continue;
        for (const ILinkable* o : l->ObjectsOnLane()) {
            if (!clear(*o)) return false;
            // A car leaving the lane keeps its place there with its old link,
            // which is in the chain but not among the lane's objects.
            for (const ILinkable* n : {static_cast<const ILinkable*>(o->NextLink()), static_cast<const ILinkable*>(o->PrevLink())})
                if (n && !clear(*n)) return false;
        }
    }
    return true;
}

bool LaneHolder::LeftLaneFree() const { return m_Lane && SideLaneFree(m_Lane->LeftLane()); }
bool LaneHolder::RightLaneFree() const { return m_Lane && SideLaneFree(m_Lane->RightLane()); }

void LaneHolder::LinkAheadOf(LaneHolder* other) {
    if (other) Ext::LinkAheadOf(m_ActiveLink, other->m_ActiveLink);
}

void LaneHolder::LinkBehindOf(LaneHolder* other) {
    if (other) Ext::LinkBehindOf(m_ActiveLink, other->m_ActiveLink);
}

}  // namespace Levels
