#pragma once
#include <glm/glm.hpp>

#include "core/pooling/GenericPoolElement.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine
namespace Tweening {
class ABScaler;
}

namespace UI {

// One cell of a scrolling preview row, taken from its pool for every show.
// The centre triggers find it through its collider and tell it when it is
// centred (Select) or no longer (Deselect), and scale it up near the centre.
// Whatever model it shows goes back to its own pool with the cell.
class CellView3D : public Pooling::GenericPoolElement {
public:
    engine::Ref<engine::Transform> _modelRoot;  // the model hangs here
    engine::Ref<Tweening::ABScaler> _scaler;    // A normal size, B enlarged
    engine::Ref<engine::Transform> _transform;  // the cell's own transform (its object's when empty)
    engine::Ref<engine::SceneObject> _imgNewCarInPreview;  // the new-content badge, taken from the model
    float OffsetX = 0.0f;  // the row's offset at which this cell stands at the centre

    glm::vec3 Position() const;
    void ResetPosition();
    void SetPosition(const glm::vec3& localPosition);
    void ScaleUp();
    void ScaleDown();

    void Commission() override;
    void Decommission(bool bForce) override;

    virtual void Select() = 0;
    virtual void Deselect() = 0;
    virtual void AttachModel(const engine::Template* modelPrefab) = 0;

protected:
    // The model shown, to be returned with the cell; none when empty.
    virtual Pooling::IGenericPoolElement* Model() const = 0;
    virtual void ForgetModel() = 0;
    engine::Transform& CellTransform() const;
};

}  // namespace UI
