#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Object.h"
#include "flow/CellData.h"
#include "ui/preview/CellView3D.h"

namespace Cars {
class CarController;
}
namespace Tweening {
class ABTweener;
}

namespace UI {

// A cell of the car carousel: it shows a real car, taken from the same pool
// as traffic and given back with the cell, and announces on the hub when it
// becomes the centred cell and when it stops being it.
class CarCellView3D final : public CellView3D {
public:
    std::vector<Tweening::ABTweener*> _tweeners;  // A an ordinary cell, B the centred one

    const CellData& Data() const { return _data; }
    Cars::CarController* PreviewModel() const;

    void SetData(const CellData& data, float offsetX);
    void SetLockedColor(const glm::vec4& color);
    // Whether this cell is the centred one since its last Select.
    bool IsSelected() const { return _selected; }

    void Decommission(bool bForce) override;
    void Select() override;
    void Deselect() override;
    void AttachModel(const engine::Template* modelPrefab) override;

protected:
    Pooling::IGenericPoolElement* Model() const override;
    void ForgetModel() override { _model = nullptr; }

private:
    CellData _data;
    engine::Ref<Cars::CarController> _model;
    bool _selected = false;
    glm::quat _badgeRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the badge's own, given back with the car
};

}  // namespace UI
