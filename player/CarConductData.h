#pragma once
#include "engine/content/Asset.h"

namespace Cars {
class CarController;
}

namespace Data {

// A behaviour a car shows once the player has taken it over (it swerves,
// brakes or speeds up until the player is thrown off). Holds no per-car
// state, so templates may share one asset.
class CarConductData : public engine::Asset {
public:
    float _warningTime = 6;  // seconds of driving before the warning sign shows

    float WarningTime() const { return _warningTime; }
    // Called on each physics step while the player drives the car.
    virtual void CarConductLogic(Cars::CarController& car) const;
};

// The variants' per-step behaviour is wired in with the player's car.

// Evasion: skids once the warning time has run out.
class CarConductOneData final : public CarConductData {};

// Braking: brakes after a delay and throws the player off when nearly stopped.
class CarConductTwoData final : public CarConductData {
public:
    int _minSpeed = 1;
};

// Acceleration: speeds up towards 15 after a delay while below _maxSpeedCar.
class CarConducrThreeData final : public CarConductData {
public:
    int _maxSpeedCar = 10;
};

}  // namespace Data
