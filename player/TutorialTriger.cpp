/*
 * Passes a trigger entry on to the hub once the layer and Player tests succeed.
 */
#include "player/TutorialTriger.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "player/Player.h"

namespace PlayerControl {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<TutorialTriger>("TutorialTriger"));

void TutorialTriger::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.GetSceneObject();
    if (o.Layer() != kCarLayer) return;
    // Nothing is remembered between entries, so each qualifying one fires again.
    if (o.GetComponentInChildren<Player>()) GM::Hub::ThirdStep.Fire();
}

}  // namespace PlayerControl
