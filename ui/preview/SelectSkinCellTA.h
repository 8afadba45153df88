#pragma once
#include "ui/preview/SelectCellTA.h"

namespace UI {

// The centre trigger's action of the car carousel: selecting is all it does.
class SelectSkinCellTA final : public SelectCellTA {
protected:
    void Init() override {}
};

}  // namespace UI
