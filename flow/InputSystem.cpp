/*
 * Polls the joystick and pointer once per frame and publishes the result as hub signals, unless a
 * ConsumeNextInput signal has asked for a frame to be dropped.
 */
#include "flow/InputSystem.h"

#include "engine/Engine.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/DynamicJoystick.h"
#include "flow/Hub.h"

namespace Inputs {

using GM::Hub;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<InputSystem>("InputSystem").Field("_joystick", &InputSystem::_joystick));

void InputSystem::Awake() {
    if (!_joystick) throw engine::ContentError(LogPrefix() + "needs _joystick");
    Hub::ConsumeNextInput.Subscribe([this] { _consumeNextInput = true; }).AddTo(*this);
    GetEngine().GetInput().SetMultiTouchEnabled(false);
}

void InputSystem::Update() {
    // The flag drops one whole Update, joystick included; several requests before it still cost a
    // single frame.
    if (_consumeNextInput) {
        _consumeNextInput = false;
        return;
    }
    const engine::Input& in = GetEngine().GetInput();
    // Refresh comes first so that Direction reflects this frame.
    _joystick->Refresh();
    Hub::JoystickInputs.Fire(_joystick->Direction());
    if (in.PointerHeld()) Hub::InputTapAndHold.Fire();
    if (in.PointerPressedThisFrame()) Hub::InputTap.Fire();
    if (in.PointerReleasedThisFrame()) Hub::InputUnTap.Fire();
}

}  // namespace Inputs
