#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "road/ILinkable.h"

namespace Levels {

class Road;
class RoadLane;

// A segment's lanes. Markups of consecutive segments form a chain; linking
// two markups links their lanes index by index.
class RoadMarkup final : public engine::Component, public ILinkable {
public:
    // Editor layout aids; the running game does not read them.
    float m_MarkupWidth = 1;
    glm::vec2 m_LaneDims{1.0f, 1.0f};
    float m_MarkupLength = 1;
    glm::vec3 m_MarkupOffset{0.0f};
    std::vector<RoadLane*> m_Lanes;

    RoadMarkup* Next() const { return m_NextMarkup; }
    RoadMarkup* Prev() const { return m_PrevMarkup; }
    Levels::Road* GetRoad() const { return m_Owner; }
    // Lane i, or none when i is out of range.
    RoadLane* operator[](int i) const;
    int LaneCount() const { return static_cast<int>(m_Lanes.size()); }

    void Init(Levels::Road* owner);
    RoadLane* GetNearestLane(const glm::vec3& position) const;
    // Writes every lane the box overlaps into result; logs "invalid bounds"
    // and returns 0 for an empty result or a box of zero size.
    int GetOverlappedLanesNonAlloc(const Bounds& bounds, RoadLane** result, int resultLength) const;
    void ResetMarkup();
    void ClearMarkup();

    ILinkable* NextLink() const override { return m_NextMarkup; }
    void SetNextLink(ILinkable* link) override { m_NextMarkup = link ? dynamic_cast<RoadMarkup*>(link) : nullptr; }
    ILinkable* PrevLink() const override { return m_PrevMarkup; }
    void SetPrevLink(ILinkable* link) override { m_PrevMarkup = link ? dynamic_cast<RoadMarkup*>(link) : nullptr; }
    float CurrentSpeed() const override { return 0; }
    glm::vec3 Position() const override;
    Bounds GetBounds() const override { return m_Bounds; }
    void OnBeforeLink() override {}
    void OnAfterLink() override;

private:
    RoadMarkup* m_NextMarkup = nullptr;
    RoadMarkup* m_PrevMarkup = nullptr;
    Levels::Road* m_Owner = nullptr;
    Bounds m_Bounds;  // never assigned
};

}  // namespace Levels
