/*
 * Gathers one frame's drawing data: mesh instances grouped in batches, blended triangles and
 * overlay vertices. Built-in shapes use slots indexed by Shape, while InstancesOf(mesh) makes a
 * batch on first request. Clear empties the contents but keeps batches and capacity for the next
 * frame.
 */
#include "engine/render/RenderList.h"

#include "engine/render/Primitives.h"

namespace engine {

RenderList::RenderList() {
    for (int i = 0; i < static_cast<int>(Shape::Count); ++i) {
        shapes_[i].mesh = &Primitives::Get(static_cast<Shape>(i));
        shapes_[i].instances.reserve(256);
    }
    meshes_.reserve(32);
    blended_.reserve(8192);
    overlay_.reserve(8192);
}

void RenderList::Clear() {
    for (Batch& b : shapes_) b.instances.clear();
    for (Batch& b : meshes_) b.instances.clear();
    blended_.clear();
    overlay_.clear();
}

// Matches meshes by address. Adding a batch can reallocate meshes_, so a reference returned
// earlier holds only until a new mesh comes in.
std::vector<InstanceData>& RenderList::InstancesOf(const Mesh& mesh) {
    for (Batch& b : meshes_)
        if (b.mesh == &mesh) return b.instances;
    // A mesh seen for the first time: its batch stays for later frames.
    meshes_.push_back(Batch{&mesh, {}});
    meshes_.back().instances.reserve(64);
    return meshes_.back().instances;
}

void RenderList::AddQuad(const glm::vec3 p[4], const glm::vec4& color, BlendMode mode, const glm::vec2 uv[4]) {
    static const glm::vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const glm::vec4 colors[4] = {color, color, color, color};
    AddQuad(p, colors, mode, uv ? uv : kUv);
}

void RenderList::AddQuad(const glm::vec3 p[4], const glm::vec4 colors[4], BlendMode mode, const glm::vec2 uv[4]) {
    const float m = static_cast<float>(mode);
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    // There is no index buffer, so corners 0 and 2 are stored twice: six vertices a quad.
    for (int i : kOrder) blended_.push_back(BlendVertex{p[i], colors[i], uv[i], m});
}

int RenderList::InstanceCount() const {
    size_t n = 0;
    for (const Batch& b : shapes_) n += b.instances.size();
    for (const Batch& b : meshes_) n += b.instances.size();
    return static_cast<int>(n);
}

}  // namespace engine
