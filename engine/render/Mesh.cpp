/*
 * Registers the mesh's content fields, derives its local box from the vertices and checks its
 * index list.
 */
#include "engine/render/Mesh.h"

#include "engine/content/TypeRegistry.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Asset<Mesh>("Mesh")
                     .Field("vertices", &Mesh::vertices)
                     .Field("normals", &Mesh::normals)
                     .Field("indices", &Mesh::indices));

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin_ = boundsMax_ = glm::vec3(0.0f);
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    boundsMin_ = boundsMax_ = vertices[0];
    for (const glm::vec3& v : vertices) {
        boundsMin_ = glm::min(boundsMin_, v);
        boundsMax_ = glm::max(boundsMax_, v);
    }
}

bool Mesh::IsValid() const {
    // An empty index list passes.
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return false;
    return true;
}

}  // namespace engine
