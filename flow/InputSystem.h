#pragma once
#include "engine/scene/Component.h"

namespace engine {
class DynamicJoystick;
}

namespace Inputs {

// Turns the primary pointer and the joystick into the game-wide input
// signals. Runs in the engine's own per-frame callback, so input keeps
// flowing while the update loop is paused (the menu).
class InputSystem final : public engine::Component {
public:
    engine::DynamicJoystick* _joystick = nullptr;  // required

    InputSystem() { UseEngineCallbacks(kUpdate); }

protected:
    void Awake() override;
    void Update() override;

private:
    bool _consumeNextInput = false;
};

}  // namespace Inputs
