/*
 * Places, scales and recycles one cell. A null scaler or model is skipped, so a cell without
 * either still moves and returns to its pool.
 */
#include "ui/preview/CellView3D.h"

#include "core/pooling/PoolingExt.h"
#include "core/tweening/ABScaler.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace UI {

engine::Transform& CellView3D::CellTransform() const {
    engine::Transform* t = _transform.Get();
    return t ? *t : GetTransform();
}

glm::vec3 CellView3D::Position() const { return CellTransform().Position(); }

void CellView3D::ResetPosition() { CellTransform().SetLocalPosition(glm::vec3(0.0f)); }

void CellView3D::SetPosition(const glm::vec3& localPosition) { CellTransform().SetLocalPosition(localPosition); }

void CellView3D::ScaleUp() {
    if (Tweening::ABScaler* s = _scaler.Get()) s->DoB();
}

void CellView3D::ScaleDown() {
    if (Tweening::ABScaler* s = _scaler.Get()) s->DoA();
}

void CellView3D::Commission() { GetSceneObject().SetActive(true); }

// Does nothing for a cell that is not commissioned. Otherwise the scale is forced back to A and
// the model handed over first, so the cell enters its pool at that size and empty.
void CellView3D::Decommission(bool bForce) {
    if (!IsCommissioned()) return;
    if (Tweening::ABScaler* s = _scaler.Get()) s->ForceA();
    if (Pooling::IGenericPoolElement* model = Model()) {
        model->Decommission(bForce);
        ForgetModel();
    }
    // The badge came from the model just given back, so the cell must not keep pointing at it.
    _imgNewCarInPreview = nullptr;
    GetSceneObject().SetActive(false);
    Pooling::PoolingExt::ReturnToPool(*this);
}

}  // namespace UI
