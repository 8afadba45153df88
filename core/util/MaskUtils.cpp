/*
 * Copies the three layer masks set in content into the static Masks when the component is created.
 * Until then they are 0, which contains no layer.
 */
#include "core/util/MaskUtils.h"

#include "engine/content/TypeRegistry.h"

namespace Utility {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<MaskUtils>("MaskUtils")
                     .Field("_carMask", &MaskUtils::_carMask)
                     .Field("_carPlusObstacle", &MaskUtils::_carPlusObstacle)
                     .Field("_groundMask", &MaskUtils::_groundMask));

void MaskUtils::Awake() {
    Masks::Car = _carMask;
    Masks::CarPlusObstacle = _carPlusObstacle;
    Masks::GroundMask = _groundMask;
}

}  // namespace Utility
