#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Asset.h"

namespace engine {

// Triangle mesh data: positions, optional per-vertex normals and a triangle
// list (three indices per triangle). A plain data asset, content type "Mesh"
// with fields "vertices" ([[x, y, z], ...]), "normals" and "indices"; mesh
// colliders read it now and the renderer will draw it.
class Mesh : public Asset {
public:
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;   // empty, or one per vertex
    std::vector<uint32_t> indices;    // a multiple of 3, each < vertices.size()

    // Local box of the vertices; call RecalculateBounds after changing them
    // in code (content loading does it).
    glm::vec3 BoundsMin() const { return boundsMin_; }
    glm::vec3 BoundsMax() const { return boundsMax_; }
    void RecalculateBounds();
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Indices in range and a whole number of triangles.
    bool IsValid() const;

    void OnLoaded() override { RecalculateBounds(); }

private:
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
};

}  // namespace engine
