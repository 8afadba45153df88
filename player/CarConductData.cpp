/*
 * Registers the car conduct assets and their tunable fields with the type registry, and defines
 * the per-step hook that CarController calls during a ride.
 */
#include "player/CarConductData.h"

#include "engine/content/TypeRegistry.h"

namespace Data {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Asset<CarConductData>("CarConductData").Field("_warningTime", &CarConductData::_warningTime));
LR_REGISTER_TYPE(TypeRegistry::Asset<CarConductOneData>("CarConductOneData").Base<CarConductData>());
LR_REGISTER_TYPE(TypeRegistry::Asset<CarConductTwoData>("CarConductTwoData")
                     .Base<CarConductData>()
                     .Field("_minSpeed", &CarConductTwoData::_minSpeed));
LR_REGISTER_TYPE(TypeRegistry::Asset<CarConducrThreeData>("CarConducrThreeData")
                     .Base<CarConductData>()
                     .Field("_maxSpeedCar", &CarConducrThreeData::_maxSpeedCar));

// Does nothing: with this body the warning countdown in DoObstacleLogic still runs, but the car's
// speed is left alone.
void CarConductData::CarConductLogic(Cars::CarController&) const {}

}  // namespace Data
