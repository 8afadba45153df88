/*
 * Hooks into the click of the button on the same object and plays the event through a pooled
 * emitter.
 */
#include "audio/ButtonSound.h"

#include "audio/AudioEvent.h"
#include "audio/AudioEventExt.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<ButtonSound>("ButtonSound")
                     .Field("_audioEvent", &ButtonSound::_audioEvent));

void ButtonSound::Awake() {
    auto* button = GetSceneObject().GetComponent<engine::Button>();
    if (!button) throw engine::ContentError(LogPrefix() + "needs a Button on its object");
    // The event is looked up at the click, not here; if it is null, PoolPlay does nothing.
    button->AddClickListener([this] { AudioEventExt::PoolPlay(_audioEvent); });
}

}  // namespace Audio
