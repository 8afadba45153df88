/*
 * Collects the time handed over by the fixed update and spends it in whole fixed steps, so the
 * world advances by the same amount at each step. Ticks arrive only between OnEnable and
 * OnDisable.
 */
#include "core/physics/PhysicsSimulator.h"

#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"

namespace GM {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<PhysicsSimulator>("PhysicsSimulator")
                     .Field("_timer", &PhysicsSimulator::_timer));

void PhysicsSimulator::OnEnable() { UpdateSys::UpdateSystem::StartFixedUpdate(this); }

void PhysicsSimulator::OnDisable() { UpdateSys::UpdateSystem::StopFixedUpdate(this); }

void PhysicsSimulator::OnSystemFixedUpdate(float deltaTime) {
    engine::Engine& engine = GetEngine();
    if (IgnoreTimeScale) deltaTime = engine.GetClock().FixedDeltaTime();
    _timer += deltaTime;
    const float step = engine.GetClock().FixedDeltaTime();
    // The remainder carries over: with a step of 0.02, ticks of 0.01 give one step every second
    // tick.
    while (_timer >= step) {
        _timer -= step;
        engine.Physics().Step(step);
    }
}

}  // namespace GM
