/*
 * Runs the panel over the car row: it turns pointer gestures into hub signals and shows the count,
 * name, arrows and hints for the centred car. It keeps its own copy of the row's order, because
 * the hub reports the centred cell as an index. A drag moves the row, a tap on an arrow steps it,
 * and a tap elsewhere starts the ride or reports a locked car. The copy is rebuilt on enable and
 * whenever the preview is shown, and has to match the order the carousel builds.
 */
#include "ui/preview/CarPreviewUI.h"

#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "core/physics/PhysicsSimulator.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "ui/DecimalText.h"
#include "ui/preview/CarPreview.h"
#include "ui/preview/PreviewArrow.h"

namespace UI {

using GM::Hub;
using Profile::PlayerProfile;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarPreviewUI>("CarPreviewUI")
                     .Field("_arrowLeft", &CarPreviewUI::_arrowLeft)
                     .Field("_arrowRight", &CarPreviewUI::_arrowRight)
                     .Field("_unlockedCountTxt", &CarPreviewUI::_unlockedCountTxt)
                     .Field("_maxCountTxt", &CarPreviewUI::_maxCountTxt)
                     .Field("_allCarsList", &CarPreviewUI::_allCarsList)
                     .Field("_carName", &CarPreviewUI::_carName)
                     .Field("_preview", &CarPreviewUI::_preview)
                     .Field("_rideHint", &CarPreviewUI::_rideHint)
                     .Field("_lockedHint", &CarPreviewUI::_lockedHint));

void CarPreviewUI::Init() {
    // RebuildOrder and the total count below use the list unchecked.
    if (!_allCarsList) throw engine::ContentError(LogPrefix() + "needs _allCarsList");
    _buff.reserve(_allCarsList->AllCars().size());
    Hub::CarCellCentered.Subscribe([this](CellData d) { OnCentered(d); }).AddTo(*this);
    // A menu shown again while up rebuilds the row without disabling this
    // panel: its order follows the row's all the same.
    Hub::ShowCarPreview.Subscribe([this] { RebuildOrder(); }).AddTo(*this);
    Hub::CarNames.Subscribe([this](const std::string& name) {
        engine::Text* text = _carName.Get();
        if (!text) return;
        text->text = name;
        // The name's animation is optional and starts over with each name the carousel announces.
        if (auto* anim = text->GetSceneObject().GetComponent<engine::UiAnimator>()) anim->Play(kNameAnimation);
    }).AddTo(*this);
    if (engine::Text* t = _maxCountTxt.Get()) SetDecimal(t->text, _allCarsList->TotalCarCount());
    // Both arrows stay off until a centred cell tells how many cars there are and where it stands.
    if (PreviewArrow* a = _arrowLeft.Get()) a->Toggle(false);
    if (PreviewArrow* a = _arrowRight.Get()) a->Toggle(false);
    ShowHints();
}

void CarPreviewUI::RebuildOrder() {
    // The row's order, as the carousel builds it.
    _buff.clear();
    // CarPreview::SpawnNodes fills its buffer by the same two loops. A change of order or filter
    // in one must be made in the other, or an index would point at a different car here.
    for (const std::string& id : PlayerProfile::UnlockedCarsList().Items)
        if (Data::CarData* car = _allCarsList->GetCarById(id)) _buff.push_back(car);
    for (Data::CarData* car : _allCarsList->AllCars())
        if (car && !car->IsUnlocked()) _buff.push_back(car);
}

void CarPreviewUI::OnEnable() {
    RebuildOrder();
    engine::Text* count = _unlockedCountTxt.Get();
    if (PlayerProfile::TotalUnlockedCars() > 0) {
        if (count) SetDecimal(count->text, PlayerProfile::TotalUnlockedCars());
        // The flag is static and outlives this panel, so OnDisable has to take it back.
        GM::PhysicsSimulator::IgnoreTimeScale = true;
    } else if (count) {
        // A profile that counts no unlocked cars shows 1 instead of 0, and the time scale flag is
        // left alone.
        count->text = "1";
    }
}

void CarPreviewUI::OnDisable() {
    GM::PhysicsSimulator::IgnoreTimeScale = false;
    // A panel disabled during a press may not get the release; a flag left set would keep Update
    // resetting the snap timer after the next enable.
    _pointerDown = false;
}

void CarPreviewUI::Update() {
    // A finger resting on the row keeps it from snapping.
    if (_pointerDown)
        if (CarPreview* p = _preview.Get()) p->ResetSnappingTimer();
}

void CarPreviewUI::OnPointerDown(const engine::PointerEventData&) {
    _pointerDown = true;
    if (CarPreview* p = _preview.Get()) p->SetInputHeld(true);
}

void CarPreviewUI::OnPointerUp(const engine::PointerEventData&) {
    _pointerDown = false;
    if (CarPreview* p = _preview.Get()) p->SetInputHeld(false);
}

void CarPreviewUI::OnDrag(const engine::PointerEventData& e) {
    // In the canvas's units (a 1080-wide screen), so a drag across the
    // screen moves the row as far on any screen size.
    const auto* rect = GetSceneObject().GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = rect ? rect->LaidOutBy() : nullptr;
    // With a scale factor of 0.5, a drag of 30 pixels becomes 60 canvas units. Without a canvas or
    // a positive factor the scale is 1, which also avoids a division by zero.
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    Hub::MoveCarPreview.Fire(e.delta.x / scale);
    // Marks the gesture as a drag, so the click that ends it neither steps the row nor starts a
    // ride.
    _consumeNext = true;
}

void CarPreviewUI::OnPointerClick(const engine::PointerEventData& e) {
    if (_consumeNext) {  // the gesture was a drag
        _consumeNext = false;
        return;
    }
    // The arrows are tested before the car, since a tap on them would otherwise count as a tap on
    // the centred car.
    if (PreviewArrow* a = _arrowLeft.Get(); a && a->IsOverPreviewArrow(e.position)) {
        Hub::ScrollPreviewPrev.Fire();
        return;
    }
    if (PreviewArrow* a = _arrowRight.Get(); a && a->IsOverPreviewArrow(e.position)) {
        Hub::ScrollPreviewNext.Fire();
        return;
    }
    Data::CarData* car = _centeredIndex >= 0 && _centeredIndex < static_cast<int>(_buff.size())
                             ? _buff[static_cast<size_t>(_centeredIndex)]
                             : nullptr;
    // An index outside the order gives no car and is handled like a locked one, so a ride never
    // starts without a known car.
    if (car && car->IsUnlocked()) Hub::HideMainMenu.Fire();
    else Hub::TapOnLockedCar.Fire();
}

Data::CarData* CarPreviewUI::CenteredCar() const {
    // Before the first centring there is no car to report, even if the index happens to be valid.
    if (!_centeredOnce || _centeredIndex < 0 || _centeredIndex >= static_cast<int>(_buff.size())) return nullptr;
    return _buff[static_cast<size_t>(_centeredIndex)];
}

void CarPreviewUI::OnCentered(const CellData& d) {
    // The index and flag are set first because ShowHints reads them through CenteredCar.
    _centeredIndex = d.Index;
    _centeredOnce = true;
    SetupArrows(d);
    OnCellCentered(d);
    ShowHints();
}

void CarPreviewUI::OnSelect(Data::IUnlockable& unlockable) {
    // A locked car can be centred and looked at, but it is not announced as the selected one.
    if (unlockable.IsUnlocked()) Hub::SelectCar.Fire(unlockable.Id());
}

void CarPreviewUI::SetupArrows(const CellData& d) {
    // Of three cars, index 0 shows only the right arrow, 1 shows both and 2 only the left; a
    // single car shows neither.
    if (PreviewArrow* a = _arrowLeft.Get()) a->Toggle(d.MaxCount > 1 && d.Index > 0);
    if (PreviewArrow* a = _arrowRight.Get()) a->Toggle(d.MaxCount > 1 && d.Index != d.MaxCount - 1);
}

void CarPreviewUI::ShowHints() {
    const Data::CarData* car = CenteredCar();
    // The two hints exclude each other, and both are off while there is no centred car.
    if (engine::SceneObject* o = _rideHint.Get()) o->SetActive(car && car->IsUnlocked());
    if (engine::SceneObject* o = _lockedHint.Get()) o->SetActive(car && !car->IsUnlocked());
}

}  // namespace UI
