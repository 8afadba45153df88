#pragma once
#include <glm/glm.hpp>

#include "engine/physics/Bounds.h"

namespace Levels {

using Bounds = engine::Bounds;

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
