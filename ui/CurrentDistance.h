#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}
namespace PlayerControl {
class CameraControl;
}
namespace Spawning {
class SpawnPoint;
}

namespace UI {

// The run's distance in large type: camera z − the camera's follow offset z −
// spawn z, truncated, recomputed every physics step (it reads 0 under the
// menu, where the camera rests at the spawn point). When the character
// touches the road that number is the run's distance: it goes into the
// profile and raises the record when it beats it.
class CurrentDistance final : public engine::Component {
public:
    engine::Ref<engine::Text> _textDistance;
    engine::Ref<engine::Text> _text;
    engine::Ref<PlayerControl::CameraControl> _camera;
    engine::Ref<Spawning::SpawnPoint> _spawnPoint;

    CurrentDistance() { UseEngineCallbacks(kFixedUpdate); }

    int Distance() const { return _currDistance; }
    // Computes the distance and writes both texts (each physics step).
    void Refresh();
    // Stores the run's distance and raises the record (on PlayerHitGround).
    void TakeRunDistance();

protected:
    void Awake() override;
    void FixedUpdate() override { Refresh(); }

private:
    float _distance = 0;
    int _currDistance = 0;
};

}  // namespace UI
