#pragma once
#include <glm/glm.hpp>

namespace Levels {

// An axis-aligned world box as centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& o) const {
        const glm::vec3 d = glm::abs(o.center - center);
        const glm::vec3 r = extents + o.extents;
        return d.x <= r.x && d.y <= r.y && d.z <= r.z;
    }
};

// Something that takes part in an ordered chain along the road: a car's or
// an obstacle's place in a lane row, a lane, a segment's markup. Neighbours
// ahead (larger Z) and behind. An implementer stores only neighbours of its
// own family; writing one of another family stores none.
class ILinkable {
public:
    virtual ILinkable* NextLink() const = 0;
    virtual void SetNextLink(ILinkable* link) = 0;
    virtual ILinkable* PrevLink() const = 0;
    virtual void SetPrevLink(ILinkable* link) = 0;
    virtual float CurrentSpeed() const = 0;
    virtual glm::vec3 Position() const = 0;
    virtual Bounds GetBounds() const = 0;
    // Told before one of its links is rewritten by Link, Unlink or TieWith.
    virtual void OnBeforeLink() = 0;
    // Told after its links, or a neighbour's, were rewritten.
    virtual void OnAfterLink() = 0;
    // True for an obstacle's link: lanes look for obstacles ahead without a cast.
    virtual bool IsObstacle() const { return false; }

protected:
    ~ILinkable() = default;
};

}  // namespace Levels
