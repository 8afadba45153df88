#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "ui/preview/PreviewUI.h"

namespace Data {
class CarData;
class CarDataList;
}  // namespace Data
namespace engine {
class SceneObject;
class Text;
class UiAnimator;
}  // namespace engine

namespace UI {

class CarPreview;
class PreviewArrow;

// The panel over the car carousel: it turns drags into the row's velocity
// and taps into arrow steps, the run's start (an unlocked centred car) or
// the locked sound (a locked one); it shows the centred car's name with a
// short pop, the unlocked count and the total, and the arrows a step can
// take. While it is enabled physics keeps stepping under the paused menu,
// so the centre triggers follow the row.
class CarPreviewUI final : public PreviewUI {
public:
    engine::Ref<PreviewArrow> _arrowLeft;
    engine::Ref<PreviewArrow> _arrowRight;
    engine::Ref<engine::Text> _unlockedCountTxt;
    engine::Ref<engine::Text> _maxCountTxt;
    Data::CarDataList* _allCarsList = nullptr;
    engine::Ref<engine::Text> _carName;  // with a UiAnimator on its object
    // The row whose held state this panel reports.
    engine::Ref<CarPreview> _preview;
    // Shown under an unlocked centred car / a locked one.
    engine::Ref<engine::SceneObject> _rideHint;
    engine::Ref<engine::SceneObject> _lockedHint;

    static constexpr const char* kNameAnimation = "ScaleCarNamePreviewPanel";

    CarPreviewUI() { UseEngineCallbacks(kUpdate); }  // runs under the paused menu

    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnPointerClick(const engine::PointerEventData& e) override;

    int CenteredIndex() const { return _centeredIndex; }
    const std::vector<Data::CarData*>& RowOrder() const { return _buff; }
    // The car centred now, none before the first centring.
    Data::CarData* CenteredCar() const;

protected:
    void Init() override;
    void OnSelect(Data::IUnlockable& unlockable) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RebuildOrder();
    void OnCentered(const CellData& d);
    void SetupArrows(const CellData& d);
    void ShowHints();

    bool _consumeNext = false;
    bool _pointerDown = false;
    int _centeredIndex = 0;
    bool _centeredOnce = false;
    std::vector<Data::CarData*> _buff;
};

}  // namespace UI
