/*
 * Keeps a box as centre and half extents and derives its corners when asked. Growing operations go
 * through Min, Max and SetMinMax, so both fields change together.
 */
#pragma once
#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world space, as centre and half extents.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    // Takes the full size, not the half extents: a size of 2 gives extents of 1.
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}

    glm::vec3 Size() const { return extents * 2.0f; }
    void SetSize(const glm::vec3& size) { extents = size * 0.5f; }
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    // Expects mn <= mx on each axis; swapped corners would give negative extents.
    void SetMinMax(const glm::vec3& mn, const glm::vec3& mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    // A default box is a point at the origin and takes part in the union, so start from the first
    // point when gathering a set.
    void Encapsulate(const glm::vec3& p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max())); }
    // The amount is added to the full size, half on each side: Expand(1) turns a size of 2 into 3.
    void Expand(float amount) { extents += glm::vec3(amount * 0.5f); }
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 mn = Min(), mx = Max();
        return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
    }
    // Touching boxes intersect.
    bool Intersects(const Bounds& b) const {
        // Boxes overlap when, on every axis, their centres are no further apart than the sum of
        // the half extents.
        const glm::vec3 d = glm::abs(center - b.center), e = extents + b.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

}  // namespace engine
