#pragma once
#include "engine/content/Asset.h"

namespace Cars {
class CarController;
}

namespace Data {

// A behaviour a car shows once the player has taken it over (it swerves,
// brakes or speeds up until the player is thrown off). Holds no per-car
// state, so templates may share one asset: the easing delays live on the car.
class CarConductData : public engine::Asset {
public:
    float _warningTime = 6;  // seconds of driving before the warning sign shows

    float WarningTime() const { return _warningTime; }
    // Called on each physics step while the player drives the car, once the
    // model is unlocked and the tutorial done.
    virtual void CarConductLogic(Cars::CarController& car) const;
};

// Evasion: skids once the car's warning countdown has run out.
class CarConductOneData final : public CarConductData {
public:
    void CarConductLogic(Cars::CarController& car) const override;
};

// Braking: brakes after a delay and, nearly stopped, throws the player off
// and stops the car where it is.
class CarConductTwoData final : public CarConductData {
public:
    int _minSpeed = 1;

    void CarConductLogic(Cars::CarController& car) const override;
};

// Acceleration: speeds up toward 15 after a delay while below _maxSpeedCar.
class CarConducrThreeData final : public CarConductData {
public:
    int _maxSpeedCar = 10;

    void CarConductLogic(Cars::CarController& car) const override;
};

}  // namespace Data
