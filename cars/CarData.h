#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/content/Asset.h"
#include "cars/RangedFloat.h"
#include "progression/ICarCatalogue.h"

namespace engine {
class Template;
}

namespace Data {

// One car model of the catalogue: what traffic, the player's car, the
// highlight, the preview and the tasks need to know about it.
class CarData final : public engine::Asset, public ITaskCar {
public:
    std::string _nameCar;
    std::string _id;
    engine::Template* _prefab = nullptr;
    engine::Template* _modelCarForTask = nullptr;
    float _speedMin = 0;
    float _speedMax = 0;
    float _steeringSpeed = 5;          // most degrees the heading turns per physics step
    float _playerSteeringSpeed = 5;    // the same while the player drives
    float _rotationTiltThreshold = 15; // heading angle from world forward at which the body tilts
    float _maxTiltAngle = 5;
    float _tiltSpeed = 10;             // most degrees the roll changes per physics step
    glm::vec4 _highlightColor{0.92156863f, 0.4117647f, 0.21176471f, 1.0f};
    glm::vec4 _carLockedColor{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _previewOffset{0.0f, -1.0f, 0.0f};
    float _spawnAtDistance = 0;
    RangedFloat _enginePitch{1, 1, 0, 2};
    float _stealTime = 0;

    engine::Template* Prefab() const { return _prefab; }
    engine::Template* ModelPrefab() const { return _prefab; }
    engine::Template* ModelCarForTask() const override { return _modelCarForTask; }
    float SpeedMin() const { return _speedMin; }
    float SpeedMax() const { return _speedMax; }
    const glm::vec4& HighlightColor() const { return _highlightColor; }
    float SteeringSpeed() const { return _steeringSpeed; }
    float PlayerSteeringSpeed() const { return _playerSteeringSpeed; }
    float TiltSpeed() const { return _tiltSpeed; }
    float MaxTiltAngle() const { return _maxTiltAngle; }
    float RotationTiltThreshold() const { return _rotationTiltThreshold; }
    const glm::vec3& PreviewOffset() const { return _previewOffset; }
    float SpawnAtDistance() const { return _spawnAtDistance; }
    const RangedFloat& EnginePitch() const { return _enginePitch; }
    float StealTime() const { return _stealTime; }
    const std::string& NameCar() const override { return _nameCar; }
    const glm::vec4& CarLockedColor() const { return _carLockedColor; }

    // Set when the player finished stealing this car; in memory only.
    bool FlagNewCarInPreview() const { return _flagNewCarInPreview; }
    void SetFlagNewCarInPreview(bool on) { _flagNewCarInPreview = on; }

    const std::string& Id() const override { return _id; }
    // Asks the profile every time, so it changes the moment the car is unlocked.
    bool IsUnlocked() const override;

private:
    bool _flagNewCarInPreview = false;
};

}  // namespace Data
