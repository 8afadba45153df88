/*
 * Slows cars inside a trigger zone: entering subtracts _slow from the car's speed and leaving adds
 * the same amount back. Both handlers go through CarOf, which checks the layer before looking up
 * the car.
 */
#include "road/obstacle/TriggerRail.h"

#include <algorithm>

#include "core/util/ComponentLookup.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "cars/CarController.h"

namespace TriggerActions {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<TriggerRail>("TriggerRail").Field("_slow", &TriggerRail::_slow));

namespace {

Cars::CarController* CarOf(engine::Collider& other) {
    if (other.GetSceneObject().Layer() != TriggerRail::kCarLayer) return nullptr;
    return Utility::ComponentLookup::GetPhysRef<Cars::CarController>(other);
}

}  // namespace

// A content value of 5 becomes 3, and a negative one becomes 0, so that entering cannot speed a
// car up.
void TriggerRail::Awake() { _slow = std::clamp(_slow, 0.0f, 3.0f); }

void TriggerRail::OnTriggerEnter(engine::Collider& other) {
    if (Cars::CarController* car = CarOf(other)) car->SetCarSpeed(car->CarSpeed() - _slow);
}

void TriggerRail::OnTriggerExit(engine::Collider& other) {
    if (Cars::CarController* car = CarOf(other)) car->SetCarSpeed(car->CarSpeed() + _slow);
}

}  // namespace TriggerActions
