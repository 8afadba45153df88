/*
 * Turns collider entry and exit at a trigger into Select and Deselect calls on the matching cell.
 * The handlers hold no state of their own.
 */
#include "ui/preview/SelectCellTA.h"

#include "core/triggers/DetectionTrigger.h"
#include "core/util/ComponentLookup.h"
#include "engine/content/ContentError.h"
#include "engine/physics/Collider.h"
#include "ui/preview/CellView3D.h"

namespace UI {

namespace {
CellView3D* CellOf(engine::Collider* c) {
    return c ? Utility::ComponentLookup::GetPhysRef<CellView3D>(*c) : nullptr;
}
}  // namespace

void SelectCellTA::Start() {
    // A missing trigger stops Start here, before the subscriptions that dereference it and before
    // Init.
    if (!_detectionTrigger) throw engine::ContentError(LogPrefix() + "needs _detectionTrigger");
    _detectionTrigger->OnEntry.Subscribe([](engine::Collider* c) {
        if (CellView3D* cell = CellOf(c)) cell->Select();
    }).AddTo(*this);
    _detectionTrigger->OnExit.Subscribe([](engine::Collider* c) {
        if (CellView3D* cell = CellOf(c)) cell->Deselect();
    }).AddTo(*this);
    // Derived setup runs last, with both subscriptions already in place.
    Init();
}

}  // namespace UI
