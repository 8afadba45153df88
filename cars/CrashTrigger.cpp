/*
 * Passes the engine's trigger callback on as a signal, once start-up has made sure the collider
 * beside it is a trigger.
 */
#include "cars/CrashTrigger.h"

#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace Cars {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CrashTrigger>("CrashTrigger"));

void CrashTrigger::Awake() {
    engine::Collider* col = GetSceneObject().GetComponent<engine::Collider>();
    if (!col) {
        engine::Log::Error(LogPrefix() + "needs a trigger collider on its object");
        return;
    }
    if (!col->IsTrigger()) col->SetIsTrigger(true);
}

// The address of a reference, so subscribers get no null from here.
void CrashTrigger::OnTriggerEnter(engine::Collider& other) { OnEnter.Fire(&other); }

}  // namespace Cars
