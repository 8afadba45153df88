/*
 * Builds trails and lines as ribbons of flat quads in the frame's blended geometry. A trail
 * samples its object's position in LateUpdate into a fixed ring of timed points, oldest first, and
 * Submit joins neighbours with width and colour set by age. A line takes its points from
 * transforms or from stored positions. Both go through AddRibbonSegment, which widens one segment
 * either flat in the world or towards the camera.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Transform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<TrailRenderer>("TrailRenderer")
                     .Field("time", &TrailRenderer::time)
                     .Field("startWidth", &TrailRenderer::startWidth)
                     .Field("endWidth", &TrailRenderer::endWidth)
                     .Field("startColor", &TrailRenderer::startColor)
                     .Field("endColor", &TrailRenderer::endColor)
                     .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
                     .Field("flat", &TrailRenderer::flat)
                     .Field("emitting", &TrailRenderer::emitting));
LR_REGISTER_TYPE(TypeRegistry::Component<LineRenderer>("LineRenderer")
                     .Field("points", &LineRenderer::points)
                     .Field("width", &LineRenderer::width)
                     .Field("color", &LineRenderer::color));

void AddRibbonSegment(RenderList& list, const ViewInfo& view, const glm::vec3& a, const glm::vec3& b, float widthA,
                      float widthB, const glm::vec4& colorA, const glm::vec4& colorB, bool flat) {
    const glm::vec3 along = b - a;
    // The side is perpendicular to the segment and to world up or the direction to the camera. A
    // flat segment along +z gives side (-1, 0, 0), so a width of 2 reaches from x = 1 to x = -1.
    glm::vec3 side = glm::cross(along, flat ? glm::vec3(0, 1, 0) : view.position - 0.5f * (a + b));
    const float len = glm::length(side);
    // Zero when the points coincide or the segment runs parallel to that reference, such as a
    // vertical one in flat mode. There is no width to show, and dividing would give NaN.
    if (len < 1e-6f) return;
    side /= len;
    const glm::vec3 quad[4] = {a - side * (0.5f * widthA), a + side * (0.5f * widthA), b + side * (0.5f * widthB),
                               b - side * (0.5f * widthB)};
    const glm::vec4 colors[4] = {colorA, colorA, colorB, colorB};
    static const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    list.AddQuad(quad, colors, BlendMode::Flat, uv);
}

void TrailRenderer::LateUpdate() {
    now_ = Time().Time();
    // Points are stored in time order, so the loop can stop at the first one young enough. It runs
    // before the emitting test so that a paused trail still fades away.
    while (count_ > 0 && now_ - At(0).time > time) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    if (!emitting) {
        paused_ = true;
        return;
    }
    const glm::vec3 p = GetTransform().Position();
    // The first point after a pause is marked, so that Submit draws no ribbon across the gap. It
    // is stored however little the object moved; an empty ring has nothing to be separated from.
    const bool startsStrip = paused_ && count_ > 0;
    if (!startsStrip && count_ > 0 && glm::distance(At(count_ - 1).position, p) < minVertexDistance) return;
    paused_ = false;
    // In a full ring the write slot would be the oldest point's. With a capacity of 8 and first_
    // at 3, dropping it gives first_ 4 and count_ 7, and the new point goes to (4 + 7) % 8 = 3,
    // the slot just freed.
    if (count_ == kCapacity) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    points_[(first_ + count_) % kCapacity] = Point{p, now_, startsStrip};
    ++count_;
}

bool TrailRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    if (count_ < 2) return false;
    min = max = At(0).position;
    for (int i = 1; i < count_; ++i) {
        min = glm::min(min, At(i).position);
        max = glm::max(max, At(i).position);
    }
    // Half the widest width on every axis, as the ribbon may spread in any direction.
    const glm::vec3 pad(0.5f * std::max(startWidth, endWidth));
    min -= pad;
    max += pad;
    return true;
}

void TrailRenderer::Submit(RenderList& list, const ViewInfo& view) const {
    auto style = [&](const Point& p, float& w, glm::vec4& c) {
        // Age 0 is new and 1 is expired: with time 2, a point 0.5 s old has age 0.25, and widths
        // from 1 to 0 give 0.75. A time of zero or less counts as fully aged, avoiding the
        // division.
        const float age = time > 0 ? std::clamp(static_cast<float>((view.time - p.time) / time), 0.0f, 1.0f) : 1.0f;
        w = startWidth + (endWidth - startWidth) * age;
        c = startColor + (endColor - startColor) * age;
    };
    for (int i = 0; i + 1 < count_; ++i) {
        if (At(i + 1).startsStrip) continue;
        float wa, wb;
        glm::vec4 ca, cb;
        style(At(i), wa, ca);
        style(At(i + 1), wb, cb);
        AddRibbonSegment(list, view, At(i).position, At(i + 1).position, wa, wb, ca, cb, flat);
    }
}

// Negative counts become 0; existing positions are kept and added ones start at the origin.
void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(0, n)), glm::vec3(0.0f)); }

int LineRenderer::PositionCount() const {
    // A non-empty points list takes precedence over the stored positions, here and in GetPosition.
    return static_cast<int>(points.empty() ? positions_.size() : points.size());
}

void LineRenderer::SetPosition(int i, const glm::vec3& p) {
    // Indices out of range are ignored. While points is in use, the stored value has no effect on
    // what is drawn.
    if (i >= 0 && static_cast<size_t>(i) < positions_.size()) positions_[static_cast<size_t>(i)] = p;
}

glm::vec3 LineRenderer::GetPosition(int i) const {
    if (!points.empty()) {
        // The index is not checked, so callers stay below PositionCount. An empty entry counts as
        // the world origin.
        const Transform* t = points[static_cast<size_t>(i)];
        return t ? t->Position() : glm::vec3(0.0f);
    }
    return positions_[static_cast<size_t>(i)];
}

bool LineRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const int n = PositionCount();
    if (n < 2) return false;
    min = max = GetPosition(0);
    for (int i = 1; i < n; ++i) {
        min = glm::min(min, GetPosition(i));
        max = glm::max(max, GetPosition(i));
    }
    // Looser than needed, since the ribbon reaches half the width to each side.
    min -= glm::vec3(width);
    max += glm::vec3(width);
    return true;
}

void LineRenderer::Submit(RenderList& list, const ViewInfo& view) const {
    const int n = PositionCount();
    // Four points give three separate quads; fewer than two give none.
    for (int i = 0; i + 1 < n; ++i)
        AddRibbonSegment(list, view, GetPosition(i), GetPosition(i + 1), width, width, color, color);
}

}  // namespace engine
