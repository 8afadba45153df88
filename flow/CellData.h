#pragma once

namespace Data {
class IUnlockable;
}

namespace UI {

// Payload of the cell-centred signals of the car carousel.
struct CellData {
    int Index = 0;
    int MaxCount = 0;
    Data::IUnlockable* Unlockable = nullptr;
};

}  // namespace UI
