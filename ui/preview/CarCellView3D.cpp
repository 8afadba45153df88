#include "ui/preview/CarCellView3D.h"

#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarLook.h"
#include "core/pooling/PoolingExt.h"
#include "core/tweening/ABScaler.h"
#include "core/util/MaterialBlockLookup.h"
#include "core/tweening/ABTweener.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"

namespace UI {

using GM::Hub;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarCellView3D>("CarCellView3D")
                     .Field("_modelRoot", &CarCellView3D::_modelRoot)
                     .Field("_scaler", &CarCellView3D::_scaler)
                     .Field("_transform", &CarCellView3D::_transform)
                     .Field("_tweeners", &CarCellView3D::_tweeners));

void CarCellView3D::SetData(const CellData& data, float offsetX) {
    _data = data;
    OffsetX = offsetX;
    _selected = false;
    for (Tweening::ABTweener* t : _tweeners)
        if (t) t->ForceA();
    if (auto* car = dynamic_cast<Data::CarData*>(data.Unlockable)) {
        AttachModel(car->Prefab());
        if (Cars::CarController* model = _model.Get()) model->AdjustPreviewPosition(car->PreviewOffset());
    }
}

void CarCellView3D::AttachModel(const engine::Template* modelPrefab) {
    Cars::CarController* car = Pooling::PoolingExt::Pool<Cars::CarController>(modelPrefab);
    if (!car) return;
    _model = car;
    if (engine::Transform* root = _modelRoot.Get()) car->ParentTo(*root);
    else car->GetTransform().SetParent(nullptr, false);
    // Whatever tint it kept from its last use (a darkened locked car of an
    // earlier menu) goes; the row tints it afresh.
    Utility::MaterialBlockLookup::ClearBlock(car->_highlightRenderers);
    // The label traffic shows over a locked car is the road's; here only the
    // gallery's own badge may show.
    if (engine::SceneObject* label = car->_newCarLabel.Get()) label->SetActive(false);
    _imgNewCarInPreview = car->_newCarInGalleryLabel;
    const auto* data = dynamic_cast<const Data::CarData*>(_data.Unlockable);
    if (engine::SceneObject* badge = _imgNewCarInPreview.Get()) {
        badge->SetActive(data && data->FlagNewCarInPreview());
        // Made to be read from behind the car on the road; here it turns to
        // face the screen, whichever way the car is shown.
        engine::Transform& t = badge->GetTransform();
        _badgeRotation = t.LocalRotation();
        t.SetRotation(CellTransform().Rotation());
    }
}

void CarCellView3D::Decommission(bool bForce) {
    if (engine::SceneObject* badge = _imgNewCarInPreview.Get()) badge->GetTransform().SetLocalRotation(_badgeRotation);
    // The row's tint stays in the menu: on the road the car is itself again,
    // also when it is highlighted later.
    if (Cars::CarController* model = _model.Get()) Utility::MaterialBlockLookup::ClearBlock(model->_highlightRenderers);
    CellView3D::Decommission(bForce);
}

void CarCellView3D::SetLockedColor(const glm::vec4& color) {
    if (Cars::CarController* model = _model.Get()) model->Look().SetColor(color, true);
}

void CarCellView3D::Select() {
    _selected = true;
    for (Tweening::ABTweener* t : _tweeners)
        if (t) t->DoB();
    Hub::CarCellCentered.Fire(_data);
}

void CarCellView3D::Deselect() {
    _selected = false;
    for (Tweening::ABTweener* t : _tweeners)
        if (t) t->DoA();
    Hub::CarCellUnCentered.Fire(_data);
}

Pooling::IGenericPoolElement* CarCellView3D::Model() const { return _model.Get(); }

Cars::CarController* CarCellView3D::PreviewModel() const { return _model.Get(); }

}  // namespace UI
