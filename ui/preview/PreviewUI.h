#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "flow/CellData.h"

namespace Data {
class IUnlockable;
}

namespace UI {

// The screen panel over a preview row: it takes the drags and taps on the
// row and shows what the centred cell holds.
class PreviewUI : public engine::Component, public engine::PointerHandler {
public:
    CellData CurrentData;

    void OnCellCentered(const CellData& data);

protected:
    void Awake() override { Init(); }
    virtual void Init() = 0;
    virtual void OnSelect(Data::IUnlockable& unlockable) = 0;
};

}  // namespace UI
