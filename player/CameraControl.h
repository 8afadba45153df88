#pragma once
#include <glm/glm.hpp>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}
namespace Spawning {
class SpawnPoint;
}

namespace PlayerControl {

// The game camera. Between runs it stands at the spawn point plus its
// offset; during a run it follows the character's ground position (x and z,
// never the height) with a speed-limited approach. Offset and viewing angles
// are read from the camera debug options every late update and at each
// placement, so the debug panel tunes them live. The run's distance is measured on this camera: its
// z minus Offset().z minus the spawn point's z.
class CameraControl final : public engine::Component, public UpdateSys::ILateUpdatable {
public:
    Spawning::SpawnPoint* _spawnPoint = nullptr;  // required
    float _cameraFollowSpeed = 10;               // most units moved per second of frame time
    glm::vec3 _offset{0.0f};                     // camera position relative to the followed point (from the debug options)
    engine::Transform* _transform = nullptr;     // this object's when not set

    const glm::vec3& Offset() const { return _offset; }
    // The followed point: x and z of the last published character position.
    const glm::vec3& PlayerPos() const { return _playerPos; }
    bool IsFollowing() const { return m_Following; }

    // Takes the offset and the viewing angles from the camera debug options.
    void ApplyDebugOptions();
    // Puts the camera at the spawn point plus the offset, at the options' angles.
    void PlaceAtSpawnPoint();
    void StartFollow();
    void OnGameOver();

    void OnSystemLateUpdate(float deltaTime) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 _playerPos{0.0f};
    bool m_Following = false;
};

}  // namespace PlayerControl
