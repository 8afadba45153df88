#pragma once
#include <glm/glm.hpp>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}

namespace Tweening {

// Spins a transform about its own axes while enabled. Driven by the update
// delta, so it stands still while the update system is paused.
class Rotator final : public engine::Component, public UpdateSys::IUpdatable {
public:
    glm::vec3 _rotation{0.0f};  // degrees per second about each axis
    bool _randomizeDirection = true;
    engine::Ref<engine::Transform> _transform;
    int _direction = 1;  // +1 or −1; drawn anew on every enable when randomised

    void OnSystemUpdate(float deltaTime) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Tweening
