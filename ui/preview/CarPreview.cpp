/*
 * Builds the row of cars and steers its scrolling from hub signals. Init subscribes the handlers;
 * Show then discards the old cells, spawns new ones in unlock order followed by the locked cars,
 * and jumps to the current car. A cell that becomes centred reports its index through the hub, and
 * that index is looked up in _buffer, so the buffer and the cells' indices must come from the same
 * pass of SpawnNodes. Arrow steps start from the centred index, while drags add to the velocity.
 */
#include "ui/preview/CarPreview.h"

#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "core/pooling/PoolingExt.h"
#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "flow/ProgramRequests.h"
#include "progression/PlayerProfile.h"
#include "ui/preview/CarCellView3D.h"

namespace UI {

using GM::Hub;
using Profile::PlayerProfile;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarPreview>("CarPreview")
                     .Field("_root", &CarPreview::_root)
                     .Field("NodePrefab", &CarPreview::NodePrefab)
                     .Field("CenterPoint", &CarPreview::CenterPoint)
                     .Field("NodesRoot", &CarPreview::NodesRoot)
                     .Field("Snap", &CarPreview::Snap)
                     .Field("SnappingDelay", &CarPreview::SnappingDelay)
                     .Field("SnapAtAbsVelocity", &CarPreview::SnapAtAbsVelocity)
                     .Field("SnappingSpeed", &CarPreview::SnappingSpeed)
                     .Field("IgnoreTimeScale", &CarPreview::IgnoreTimeScale)
                     .Field("DistanceBetweenNodes", &CarPreview::DistanceBetweenNodes)
                     .Field("MoveSpeed", &CarPreview::MoveSpeed)
                     .Field("DeltaMultiplier", &CarPreview::DeltaMultiplier)
                     .Field("DragForce", &CarPreview::DragForce)
                     .Field("InputDragForce", &CarPreview::InputDragForce)
                     .Field("SpecificTransitionSpeed", &CarPreview::SpecificTransitionSpeed)
                     .Field("XRestrictionPos", &CarPreview::XRestrictionPos)
                     .Field("XRestrictionNeg", &CarPreview::XRestrictionNeg)
                     .Field("_skinsList", &CarPreview::_skinsList));

namespace {
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}

void CarPreview::Init() {
    // SpawnNodes and the snapping use these references without further checks, so a missing one
    // stops the setup here.
    if (!_skinsList || !NodePrefab || !NodesRoot || !CenterPoint)
        throw engine::ContentError(LogPrefix() + "needs _skinsList, NodePrefab, NodesRoot and CenterPoint");
    _buffer.reserve(_skinsList->AllCars().size());
    // A drag cancels a running move to a chosen cell and restarts the snap delay, so the row does
    // not pull against the finger. Deltas add up: with a multiplier of 0.5, two drags of 20 add 20
    // to the velocity.
    Hub::MoveCarPreview.Subscribe([this](float delta) {
        MoveToSpecificNode = false;
        SnappingTimer = SnappingDelay;
        Velocity += DeltaMultiplier * delta;
    }).AddTo(*this);
    Hub::CarCellCentered.Subscribe([this](CellData d) {
        // The index comes from the cell's data and is checked against the present row before it is
        // used.
        if (d.Index < 0 || d.Index >= static_cast<int>(_buffer.size())) return;
        _centeredIndex = d.Index;
        Data::CarData* car = _buffer[static_cast<size_t>(d.Index)];
        Hub::CarNames.Fire(car->NameCar());
        // Being centred counts as having been seen, so the car loses its new mark for the next
        // time the row is built.
        car->SetFlagNewCarInPreview(false);
    }).AddTo(*this);
    Hub::ShowCarPreview.Subscribe([this] { Show(); }).AddTo(*this);
    Hub::HideCarPreview.Subscribe([this] {
        Hide();
        for (Data::CarData* car : _buffer) car->SetFlagNewCarInPreview(false);
    }).AddTo(*this);
    Hub::ScrollPreviewPrev.Subscribe([this] { TransitionTo(_centeredIndex - 1); }).AddTo(*this);
    Hub::ScrollPreviewNext.Subscribe([this] { TransitionTo(_centeredIndex + 1); }).AddTo(*this);
    Hub::InputTapAndHold.Subscribe([this] {
        InputHeld = true;
        SnappingTimer = SnappingDelay;
    }).AddTo(*this);
    Hub::InputUnTap.Subscribe([this] { InputHeld = false; }).AddTo(*this);
}

void CarPreview::SetInputHeld(bool held) {
    InputHeld = held;
    if (held) SnappingTimer = SnappingDelay;
}

void CarPreview::Show() {
    Preview::Show();
    // SpawnNodes only appends to Nodes, so the old cells must go first or a second Show would
    // double the row. The snap comes last because it searches the new cells.
    DiscardNodes();
    SpawnNodes();
    SnapToSelectedCar();
}

void CarPreview::Hide() { ScrollablePreview::Hide(); }

void CarPreview::RepairOldProfile() {
    engine::Log::Info("Test+");
    std::vector<std::string> catalogueOrder;
    catalogueOrder.reserve(_skinsList->AllCars().size());
    for (const Data::CarData* car : _skinsList->AllCars())
        if (car) catalogueOrder.push_back(car->Id());
    // The order has to be rebuilt before SpawnNodes goes on, since it reads that list right after
    // this method returns.
    PlayerProfile::RebuildUnlockedList(catalogueOrder);
    // Targets an old profile may hold below what the tasks start from now.
    if (PlayerProfile::TaskDrivingDistance() < 1000) PlayerProfile::SetTaskDrivingDistance(1000);
    // Only targets below the new minimum are raised: a stored 2 becomes 3, while a 7 is kept. The
    // same pattern holds for the targets below, with 5 as the least for staying on a car.
    if (PlayerProfile::TaskDestroyObstacle() <= 2) PlayerProfile::SetTaskDestroyObstacle(3);
    if (PlayerProfile::TaskDestroyCar() <= 2) PlayerProfile::SetTaskDestroyCar(3);
    if (PlayerProfile::TaskHopOnCar() <= 2) PlayerProfile::SetTaskHopOnCar(3);
    if (PlayerProfile::TaskStayOnCar() <= 4) PlayerProfile::SetTaskStayOnCar(5);
    GM::ProgramRequests::LoadScene(GM::ProgramRequests::GameScene);
}

void CarPreview::SpawnNodes() {
    _buffer.clear();
    // An unlocked car missing from the order would be found by neither loop below: the first walks
    // the order, the second takes locked cars only. Three ids in the order against five unlocked
    // cars trigger the repair.
    if (PlayerProfile::UnlockedCarsList().Count() < PlayerProfile::UnlockedCars().Count()) RepairOldProfile();
    for (const std::string& id : PlayerProfile::UnlockedCarsList().Items)
        if (Data::CarData* car = _skinsList->GetCarById(id)) _buffer.push_back(car);
    for (Data::CarData* car : _skinsList->AllCars())
        if (car && !car->IsUnlocked()) _buffer.push_back(car);

    // With three cars 2 apart the cells stand at 0, 2 and 4 and get the offsets 0, -2 and -4. The
    // row's limits become 0 and -4, since x is not advanced after the last car.
    float x = 0.0f;
    XRestrictionPos = 0.0f;
    const int n = static_cast<int>(_buffer.size());
    for (int i = 0; i < n; ++i) {
        Data::CarData* car = _buffer[static_cast<size_t>(i)];
        auto* cell = Pooling::PoolingExt::Pool<CarCellView3D>(NodePrefab, NodesRoot.Get(), true);
        // Without a cell the car keeps its place in _buffer, so the indices of later cells still
        // match it, but Nodes is then shorter than _buffer.
        if (!cell) continue;
        cell->SetPosition({x, 0.0f, 0.0f});
        // Square in the row, whatever turn it kept from its last use.
        cell->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        cell->SetData({i, n, car}, -x);
        if (i < n - 1) x += DistanceBetweenNodes;
        // Tinting must follow SetData, which attaches the model and clears the tint left from its
        // last use. An unlocked car without the new flag is left untinted.
        if (!car->IsUnlocked()) cell->SetLockedColor(car->CarLockedColor());
        else if (car->FlagNewCarInPreview()) cell->SetLockedColor(kWhite);
        Nodes.push_back(cell);
    }
    XRestrictionNeg = -x;
}

void CarPreview::SnapToSelectedCar() {
    const std::string& id = PlayerProfile::CurrentCar();
    // With no current car, or one the catalogue does not know, the row stays where it is.
    if (id.empty() || !_skinsList->GetCarById(id)) return;
    for (CellView3D* cell : Nodes) {
        // The cast holds because SpawnNodes puts nothing but CarCellView3D into Nodes.
        const auto* car = static_cast<CarCellView3D*>(cell);
        const auto* data = dynamic_cast<const Data::CarData*>(car->Data().Unlockable);
        if (data && data->Id() == id) {
            ForceSnapTo(cell->OffsetX);
            return;
        }
    }
}

}  // namespace UI
