/*
 * Registers the concrete type by name and exposes the trigger reference that the inherited Start
 * requires.
 */
#include "ui/preview/SelectSkinCellTA.h"

#include "core/triggers/DetectionTrigger.h"
#include "engine/content/TypeRegistry.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SelectSkinCellTA>("SelectSkinCellTA")
                     .Field("_detectionTrigger", &SelectSkinCellTA::_detectionTrigger));

}  // namespace UI
