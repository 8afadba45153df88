#include "ui/preview/PreviewUI.h"

namespace UI {

// Stores the data before OnSelect runs, so handlers can read CurrentData.
void PreviewUI::OnCellCentered(const CellData& data) {
    CurrentData = data;
    if (data.Unlockable) OnSelect(*data.Unlockable);
}

}  // namespace UI
