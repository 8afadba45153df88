#pragma once
#include <cfloat>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "road/ILinkable.h"

namespace Cars {
class CarController;
}

namespace Levels {

class CarLink;
class GenericLink;
class Road;
class RoadLane;

// A car's place on the road: the lane it belongs to, the X it steers for,
// its two links (the active one, and the old one that keeps its former place
// during a lane change) and the per-step questions of its driving logic.
class LaneHolder final : public engine::Component {
public:
    Cars::CarController* m_CarPawn = nullptr;
    float m_LaneTolerance = FLT_TRUE_MIN;  // set per car template
    CarLink* m_ActiveLink = nullptr;
    CarLink* m_OldLink = nullptr;

    // Factors on the car's box size for the free-lane test: a flat box of the
    // car's width, five car lengths long.
    static inline glm::vec3 m_CheckScale{1.0f, 0.0f, 5.0f};

    CarLink* ActiveLink() const { return m_ActiveLink; }
    RoadLane* Lane() const { return m_Lane; }
    float XPosition() const;
    ILinkable* Next() const;
    // What the car keeps its distance from (see the queries below).
    GenericLink* Ahead() const;

    void GrabLane(RoadLane* newLane, bool bForce);
    void GrabLeftLane();
    void GrabRightLane();
    void OnSegmentChanged(Road* newSegment);
    // Arrival check and reordering; called by the car each physics step
    // while the player does not drive it.
    void OnSystemFixedUpdate(float dt);
    void DoReset();
    void DoUnlink();
    // The player has jumped off the car and it stands still from now on: it
    // leaves whatever it was linked to during the ride and joins, where it
    // stands, the chain of the lane under it, so that the traffic behind
    // brakes for it or goes around it as for any stopped car. A car that
    // reaches into a neighbour lane (left across the line, or turned) also
    // takes a place in that lane's chain, with its old link. A car that is
    // off every lane stays out of the chains.
    void StandInPlace();
    // Joins `lane` where the car stands, without moving it: the player's
    // start car, placed by the spawn point rather than by the traffic
    // generator, gets its lane this way, so that it holds a lane like every
    // other car and, when the player jumps off it before it has crossed a
    // segment border, the lane under it is found from there.
    void StandOnLane(RoadLane* lane);
    // The lane's segment is being recycled and the lane emptied: a holder
    // that still names it lets it go, so it never follows a lane that is
    // placed again far ahead (its links are already taken out by the lane).
    void OnLaneRecycled(const RoadLane* lane);

    float GetDistanceToNext() const;
    float GetNextSpeed() const;
    float GetNextMaxSpeed() const;
    bool IsNextManeuvering() const;
    // Length along the road of the object ahead (its bounds depth); 0 without one.
    float GetNextDepth() const;
    float GetDeadEndDistance() const;
    bool LeftLaneFree() const;
    bool RightLaneFree() const;
    static bool IsLaneFree(const RoadLane* lane, const Cars::CarController* car);

    bool HasNext() const;
    bool HasLane() const { return m_Lane != nullptr; }
    bool HasLaneLeft() const;
    bool HasLaneRight() const;
    bool OnLane() const { return m_IsOnLane; }
    bool Maneuvering() const { return !m_IsOnLane; }

    void LinkAheadOf(LaneHolder* other);
    void LinkBehindOf(LaneHolder* other);

protected:
    void Awake() override;

private:
    void ReleaseLane(RoadLane*& lane);
    void SetLane(RoadLane* lane);
    // Adds the active link to m_Lane's objects and splices it next to the
    // object closest to the car, behind it or ahead of it.
    void JoinChain();
    static void JoinChain(RoadLane* lane, CarLink* link, const glm::vec3& pos);
    void ReleaseSideLane();
    // The neighbour lane of `lane` that the car's body reaches into, if any.
    RoadLane* SideLaneReached(const RoadLane* lane) const;
    // The lane whose boxes hold the position, found by walking the lanes
    // from the last lane the car held; none when there is no such lane.
    RoadLane* LaneUnder(const glm::vec3& pos) const;
    bool SideLaneFree(const RoadLane* side) const;
    // Whether the cars on `lane` leave this car room to pull in where it
    // stands: far enough behind the nearest one ahead, and far enough ahead
    // of the nearest one behind for it to brake. Measured along the road
    // only, so a car already pulling into the lane from its other side
    // counts wherever it is across.
    bool HasRoomToPullIn(const RoadLane* lane) const;

    RoadLane* m_Lane = nullptr;
    // The last lane the car held, kept through a ride (the ridden car holds
    // no lane) to find the lane it stands on when the player jumps off.
    RoadLane* m_LastLane = nullptr;
    // The second lane a car the player has left stands in, through its old link.
    RoadLane* m_SideLane = nullptr;
    float m_XPosition = 0;
    bool m_IsOnLane = false;
    static inline Bounds m_CheckBounds;  // shared scratch box: main thread only
};

}  // namespace Levels
