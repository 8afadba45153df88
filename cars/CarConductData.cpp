#include "cars/CarConductData.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "cars/CarLook.h"
#include "cars/CarRide.h"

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

namespace {

void ShowSkidmarks(const Cars::CarController& car, bool shown) { car.Look().ShowSkidmarks(shown); }

}  // namespace

void CarConductData::CarConductLogic(Cars::CarController&) const {}

// Never clears IsSkidding: the car does when the touch is released or a steal ends.
void CarConductOneData::CarConductLogic(Cars::CarController& car) const {
    if (car.HasPlayer() && car.Ride().WarningTimes() <= 0) {
        car.SetSkidding(true);
        ShowSkidmarks(car, true);
    } else {
        ShowSkidmarks(car, false);
    }
}

void CarConductTwoData::CarConductLogic(Cars::CarController& car) const {
    const float minSpeed = static_cast<float>(_minSpeed);
    if (!car.HasPlayer() || car.CarSpeed() <= minSpeed) return;
    car.Ride().CarBraking();
    if (car.CarSpeed() < minSpeed + 1) {
        // The character jumps off as on a released touch; the car, used by
        // the player, then only stops where it is.
        GM::Hub::InputUnTap.Fire();
        ShowSkidmarks(car, false);
        car.Ride().DoCarCrash();
    }
}

// The easing's target is 15 whatever _maxSpeedCar is; the limit only decides
// when the car stops being pushed.
void CarConducrThreeData::CarConductLogic(Cars::CarController& car) const {
    if (car.HasPlayer() && static_cast<float>(_maxSpeedCar) > car.CarSpeed()) car.Ride().CarAcceleration();
}

}  // namespace Data
