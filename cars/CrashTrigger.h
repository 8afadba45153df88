#pragma once
#include "core/signals/Signal.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace Cars {

// Reports the trigger contacts of a car body. Sits on a
// child of the car next to a trigger collider; whenever another collider
// enters that trigger it fires OnEnter with it. The car subscribes its
// PerformCrash at creation and keeps the object active only while in use.
class CrashTrigger final : public engine::Component {
public:
    SignalsFramework::Signal<engine::Collider*> OnEnter{"CrashTrigger.OnEnter"};

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    // Checks the required collider: logs an error when there is none and
    // makes it a trigger when content left it solid.
    void Awake() override;
};

}  // namespace Cars
