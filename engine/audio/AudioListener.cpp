/*
 * Points the audio device at the listener component enabled last.
 */
#include "engine/audio/AudioListener.h"

#include "engine/Engine.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<AudioListener>("AudioListener"));

void AudioListener::OnEnable() { GetEngine().Audio().SetListener(this); }
// Leaves a listener that was enabled later in place.
void AudioListener::OnDisable() { GetEngine().Audio().DropListener(this); }

}  // namespace engine
