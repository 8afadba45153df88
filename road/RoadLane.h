#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/util/PtrSet.h"
#include "road/ILinkable.h"

namespace Levels {

class Road;

// One lane of one road segment: its boxes (authored with centre Z relative to
// the lane object), the objects on it, its end objects, and its neighbour
// lanes left/right in the segment and next/previous in adjacent segments.
// When its chain or end objects change, it ties the object chains across
// the segment border.
class RoadLane final : public engine::Component, public ILinkable {
public:
    std::vector<Bounds> m_LaneSegments;
    glm::vec3 m_BoundsOffset{0.0f};  // editor aid; not read at run time
    RoadLane* m_LeftLane = nullptr;
    RoadLane* m_RightLane = nullptr;

    Levels::Road* GetRoad() const { return m_Road; }
    RoadLane* LeftLane() const { return m_LeftLane; }
    RoadLane* RightLane() const { return m_RightLane; }
    RoadLane* NextLane() const { return m_NextLane; }
    RoadLane* PrevLane() const { return m_PrevLane; }
    int SegmentsCount() const { return static_cast<int>(m_LaneSegments.size()); }
    const engine::PtrSet<ILinkable>& ObjectsOnLane() const { return m_ObjectsOnLane; }

    void Init(Levels::Road* owner);
    bool AddObject(ILinkable* obj, bool recheck = false);
    bool RemoveObject(ILinkable* obj, bool recheck = false);
    void ResetLane();
    void ClearLane();

    Bounds GetNearestSegment(const glm::vec3& position, float& sqrDistance) const;
    Bounds GetNearestSegment(const glm::vec3& position) const;
    float GetDistanceTo(const glm::vec3& position) const;
    float GetWidthAt(const glm::vec3& pos) const;
    glm::vec3 GetCenterAt(const glm::vec3& pos) const;
    glm::vec3 GetTerminationPoint(const glm::vec3& position) const;
    bool HasFreeSpace(const Bounds& bounds) const;
    bool IsOverlapped(const Bounds& bounds) const;
    ILinkable* GetObstaclesAheadOf(const ILinkable* link, float& distance) const;
    ILinkable* GetObjectClosestTo(const ILinkable* self, float& sqrDistance) const;
    ILinkable* GetObjectClosestTo(const ILinkable* self) const;
    ILinkable* GetMinZObj(bool bForward) const;
    ILinkable* GetMaxZObj(bool bBackward) const;
    using Selector = ILinkable* (*)(ILinkable* choice, ILinkable* candidate);
    ILinkable* GetZObject(Selector selector) const;
    static ILinkable* MinZFunc(ILinkable* choice, ILinkable* candidate);
    static ILinkable* MaxZFunc(ILinkable* choice, ILinkable* candidate);
    void UpdateBounds();
    void CheckTerminalCars(bool updateLinks);

    // ILinkable: a lane's neighbours are lanes only.
    ILinkable* NextLink() const override { return m_NextLane; }
    void SetNextLink(ILinkable* link) override { m_NextLane = link ? dynamic_cast<RoadLane*>(link) : nullptr; }
    ILinkable* PrevLink() const override { return m_PrevLane; }
    void SetPrevLink(ILinkable* link) override { m_PrevLane = link ? dynamic_cast<RoadLane*>(link) : nullptr; }
    float CurrentSpeed() const override { return 0; }
    glm::vec3 Position() const override;
    Bounds GetBounds() const override { return m_Bounds; }
    void OnBeforeLink() override {}
    void OnAfterLink() override;

    ILinkable* MinZObj() const { return m_MinZObj; }
    ILinkable* MaxZObj() const { return m_MaxZObj; }

protected:
    void Awake() override;

private:
    RoadLane* m_NextLane = nullptr;
    RoadLane* m_PrevLane = nullptr;
    Levels::Road* m_Road = nullptr;
    engine::PtrSet<ILinkable> m_ObjectsOnLane;
    glm::vec3 m_LaneCenter{0.0f};
    float m_LaneXWidth = 0;
    std::vector<Bounds> m_OriginalBounds;
    Bounds m_Bounds;
    bool m_HasBounds = false;
    ILinkable* m_MinZObj = nullptr;
    ILinkable* m_MaxZObj = nullptr;
};

}  // namespace Levels
