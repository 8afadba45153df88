#pragma once
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"

namespace engine {

// The unit meshes of the built-in shapes, made once and shared by every
// model part (so all parts of one shape draw as one instanced batch).
class Primitives {
public:
    static const Mesh& Get(Shape shape);
};

}  // namespace engine
