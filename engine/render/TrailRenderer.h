#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

// A ribbon behind a moving object: the object's recent positions (up to a
// fixed number, so recording never allocates) drawn as a camera-facing strip
// that narrows and fades with age. Enabling it starts a fresh trail. While
// not emitting it records nothing and what it drew ages away; when emitting
// starts again the new ribbon begins apart from the old one.
class TrailRenderer final : public Renderer {
public:
    static constexpr int kCapacity = 64;

    float time = 0.35f;            // seconds a point lives
    float startWidth = 0.6f;
    float endWidth = 0.0f;
    glm::vec4 startColor{1.0f, 1.0f, 1.0f, 0.8f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;
    bool flat = false;             // lies on the ground (skid marks) instead of facing the camera
    bool emitting = true;          // records new positions

    TrailRenderer() { UseEngineCallbacks(kLateUpdate); }
    int PointCount() const { return count_; }
    void Clear() {
        count_ = 0;
        paused_ = false;
    }

    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    void Submit(RenderList& list, const ViewInfo& view) const override;

protected:
    void OnEnable() override { Clear(); }
    void LateUpdate() override;

private:
    struct Point {
        glm::vec3 position;
        double time;
        bool startsStrip;  // not joined to the point before it
    };
    const Point& At(int i) const { return points_[(first_ + i) % kCapacity]; }
    std::array<Point, kCapacity> points_{};
    int first_ = 0, count_ = 0;
    double now_ = 0;
    bool paused_ = false;  // emitting was off since the last point
};

// Draws a ribbon through points: either the positions of the given
// transforms, read every frame (the rope from hand to hook), or positions
// set from code. Capacity is reserved by SetPositionCount, never per frame.
class LineRenderer final : public Renderer {
public:
    std::vector<Transform*> points;  // follow these when set
    float width = 0.08f;
    glm::vec4 color{0.15f, 0.12f, 0.1f, 1.0f};

    void SetPositionCount(int n);
    int PositionCount() const;
    void SetPosition(int i, const glm::vec3& p);
    glm::vec3 GetPosition(int i) const;

    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    void Submit(RenderList& list, const ViewInfo& view) const override;

private:
    std::vector<glm::vec3> positions_;
};

// A ribbon quad between two points, facing the camera or, when flat, lying
// level (trails and lines share it).
void AddRibbonSegment(RenderList& list, const ViewInfo& view, const glm::vec3& a, const glm::vec3& b, float widthA,
                      float widthB, const glm::vec4& colorA, const glm::vec4& colorB, bool flat = false);

}  // namespace engine
