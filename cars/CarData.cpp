/*
 * Binds the data members of RangedFloat and CarData to string names in the type registry, and
 * answers whether a model is unlocked by asking the player profile. The quoted names are separate
 * from the C++ identifiers, so renaming a member does not rename its entry.
 */
#include "cars/CarData.h"

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "progression/PlayerProfile.h"

namespace Data {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Struct<RangedFloat>("RangedFloat")
                     .Field("MinValue", &RangedFloat::MinValue)
                     .Field("MaxValue", &RangedFloat::MaxValue)
                     .Field("_rangeMin", &RangedFloat::_rangeMin)
                     .Field("_rangeMax", &RangedFloat::_rangeMax));

// A tunable added to CarData needs its own entry here to be known to the registry. The in-memory
// preview flag is left out, so it is not part of the registered data.
LR_REGISTER_TYPE(TypeRegistry::Asset<CarData>("CarData")
                     .Field("_nameCar", &CarData::_nameCar)
                     .Field("_id", &CarData::_id)
                     .Field("_prefab", &CarData::_prefab)
                     .Field("_modelCarForTask", &CarData::_modelCarForTask)
                     .Field("_speedMin", &CarData::_speedMin)
                     .Field("_speedMax", &CarData::_speedMax)
                     .Field("_steeringSpeed", &CarData::_steeringSpeed)
                     .Field("_playerSteeringSpeed", &CarData::_playerSteeringSpeed)
                     .Field("_rotationTiltThreshold", &CarData::_rotationTiltThreshold)
                     .Field("_maxTiltAngle", &CarData::_maxTiltAngle)
                     .Field("_tiltSpeed", &CarData::_tiltSpeed)
                     .Field("_highlightColor", &CarData::_highlightColor)
                     .Field("_carLockedColor", &CarData::_carLockedColor)
                     .Field("_previewOffset", &CarData::_previewOffset)
                     .Field("_spawnAtDistance", &CarData::_spawnAtDistance)
                     .Field("_enginePitch", &CarData::_enginePitch)
                     .Field("_stealTime", &CarData::_stealTime));

// The id is the only key passed on, so two models sharing an id are locked and unlocked together.
bool CarData::IsUnlocked() const { return Profile::PlayerProfile::IsCarUnlocked(_id); }

}  // namespace Data
