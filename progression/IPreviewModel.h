#pragma once
#include <glm/glm.hpp>

namespace engine {
class Transform;
}
namespace Pooling {
class IGenericPoolElement;
}

namespace Data {

// A car model shown in the preview carousel: a pooled object that the
// preview hangs under one of its cells and tints. The pool side is reached
// through PoolElement (the car component is a pool element already).
class IPreviewModel {
public:
    // Makes the model a child of trm at its origin, unrotated.
    virtual void ParentTo(engine::Transform& trm) = 0;
    // Moves the model by offset in its parent's space.
    virtual void AdjustPreviewPosition(const glm::vec3& offset) = 0;
    // Tints the highlight renderers: a locked car takes the colour as its base
    // colour without emission, an unlocked one as its emission colour.
    virtual void SetColor(const glm::vec4& c, bool isLockedCar) = 0;
    virtual Pooling::IGenericPoolElement& PoolElement() = 0;

protected:
    ~IPreviewModel() = default;
};

}  // namespace Data
