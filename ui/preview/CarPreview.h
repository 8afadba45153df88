#pragma once
#include <vector>

#include "ui/preview/ScrollablePreview.h"

namespace Data {
class CarData;
class CarDataList;
}  // namespace Data

namespace UI {

// The car carousel under the main menu: unlocked cars first, in the order
// they were unlocked, then the locked ones in catalogue order, darkened in
// their locked colour. Every show rebuilds the row from the pools and jumps
// to the profile's current car; every hide gives it back and clears the
// cars' new-car flags. It hears drags, arrow steps and the held pointer
// through the hub.
//
// A profile written before the unlock order was kept (fewer ids in the order
// than in the unlocked set) is mended here once: the order is rebuilt in
// catalogue order, the task targets are raised to their defaults and the
// game scene is loaded again.
class CarPreview final : public ScrollablePreview {
public:
    Data::CarDataList* _skinsList = nullptr;  // the catalogue shown
    std::vector<Data::CarData*> _buffer;      // the cars in row order
    int _centeredIndex = 0;

    void Show() override;
    void Hide() override;
    void GoToPrevious() { TransitionTo(_centeredIndex - 1); }
    void GoToNext() { TransitionTo(_centeredIndex + 1); }
    void SnapToSelectedCar();
    // The held pointer, as the panel over the row reports it (a press on the
    // panel is the screen's, so the game's pointer signals never see it).
    void SetInputHeld(bool held);

protected:
    void Init() override;
    void SpawnNodes() override;

private:
    void RepairOldProfile();
};

}  // namespace UI
