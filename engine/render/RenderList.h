#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Model.h"

namespace engine {

class Mesh;

// One drawn copy of a mesh: its world matrix and surface.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emission{0.0f};  // rgb added unlit
    glm::vec4 params{0.0f};    // x: grayscale amount 0..1
};

// A vertex of the blended geometry built each frame (trails, lines, text,
// particles, blob shadows).
struct BlendVertex {
    glm::vec3 position;
    glm::vec4 color;
    glm::vec2 uv;
    float mode;  // see BlendMode
};

enum class BlendMode : int { Flat = 0, Text = 1, SoftDisc = 2 };

// A vertex of the screen overlay (the UI), drawn after the 3D scene in one
// call. Positions are screen pixels, top-left origin, y down.
struct OverlayVertex {
    glm::vec2 position{0.0f};
    // Flat: unused; Glyph: atlas uv; RoundRect: pixels from the shape's centre.
    glm::vec2 local{0.0f};
    glm::vec4 color{1.0f};
    // x: OverlayMode, y: corner radius in pixels, zw: half size in pixels (RoundRect).
    glm::vec4 shape{0.0f};
    // x: radial fill 0..1 (clockwise from the top; 1 is whole), y: unused.
    glm::vec2 fill{1.0f, 0.0f};
};

enum class OverlayMode : int { Flat = 0, Glyph = 1, RoundRect = 2 };

// What the camera sees this frame, grouped so that each mesh draws in one
// instanced call. Cleared every frame without giving memory back, so a
// steady-state frame allocates nothing.
class RenderList {
public:
    struct Batch {
        const Mesh* mesh = nullptr;
        std::vector<InstanceData> instances;
    };

    RenderList();
    void Clear();
    // The batch of a mesh (the built-in shapes have fixed slots).
    std::vector<InstanceData>& InstancesOf(const Mesh& mesh);
    std::vector<InstanceData>& InstancesOf(Shape shape) { return shapes_[static_cast<int>(shape)].instances; }

    // Adds a quad (two triangles) of blended geometry.
    void AddQuad(const glm::vec3 p[4], const glm::vec4& color, BlendMode mode, const glm::vec2 uv[4] = nullptr);
    void AddQuad(const glm::vec3 p[4], const glm::vec4 colors[4], BlendMode mode, const glm::vec2 uv[4]);

    const std::array<Batch, static_cast<int>(Shape::Count)>& ShapeBatches() const { return shapes_; }
    const std::vector<Batch>& MeshBatches() const { return meshes_; }
    const std::vector<BlendVertex>& Blended() const { return blended_; }
    // The screen overlay, in draw order.
    std::vector<OverlayVertex>& Overlay() { return overlay_; }
    const std::vector<OverlayVertex>& Overlay() const { return overlay_; }
    int InstanceCount() const;

private:
    std::array<Batch, static_cast<int>(Shape::Count)> shapes_;
    std::vector<Batch> meshes_;
    std::vector<BlendVertex> blended_;
    std::vector<OverlayVertex> overlay_;
};

}  // namespace engine
