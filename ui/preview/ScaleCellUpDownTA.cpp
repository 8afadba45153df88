/*
 * Links a detection trigger to cell scaling: Start subscribes to entry and exit, and each collider
 * is resolved to its cell before scaling.
 */
#include "ui/preview/ScaleCellUpDownTA.h"

#include "core/triggers/DetectionTrigger.h"
#include "core/util/ComponentLookup.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "ui/preview/CellView3D.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<ScaleCellUpDownTA>("ScaleCellUpDownTA")
                     .Field("_detectionTrigger", &ScaleCellUpDownTA::_detectionTrigger));

namespace {
CellView3D* CellOf(engine::Collider* c) {
    // Gives null for a null collider or one with no cell, and the handlers then ignore the event.
    return c ? Utility::ComponentLookup::GetPhysRef<CellView3D>(*c) : nullptr;
}
}  // namespace

void ScaleCellUpDownTA::Start() {
    // Checked before subscribing, because both subscriptions dereference the trigger.
    if (!_detectionTrigger) throw engine::ContentError(LogPrefix() + "needs _detectionTrigger");
    _detectionTrigger->OnEntry.Subscribe([](engine::Collider* c) {
        if (CellView3D* cell = CellOf(c)) cell->ScaleUp();
    }).AddTo(*this);
    _detectionTrigger->OnExit.Subscribe([](engine::Collider* c) {
        if (CellView3D* cell = CellOf(c)) cell->ScaleDown();
    }).AddTo(*this);
}

}  // namespace UI
