/*
 * Starts an audio event through the pool, either attached to a transform or at the object's own
 * position at the moment of the call. Awake settles the transform before Start may play, and Play
 * reads it afresh on each call.
 */
#include "audio/PlaySound.h"

#include "audio/AudioEvent.h"
#include "audio/AudioEventExt.h"
#include "audio/AudioSync.h"
#include "engine/content/TypeRegistry.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<PlaySound>("PlaySound")
                     .Field("PlayOnStart", &PlaySound::PlayOnStart)
                     .Field("_audioEvent", &PlaySound::_audioEvent)
                     .Field("_useAudioSyncTrm", &PlaySound::_useAudioSyncTrm)
                     .Field("_attachSoundTo", &PlaySound::_attachSoundTo));

void PlaySound::Awake() {
    // Replaces a transform that the content may have set.
    if (_useAudioSyncTrm) _attachSoundTo = AudioSync::Transform();
}

void PlaySound::Start() {
    if (PlayOnStart) Play();
}

void PlaySound::Play(bool fit, float fitDuration) {
    // Local to the call, so no clip index carries over from one play to the next.
    int clipIndex = -1;
    if (_attachSoundTo)
        AudioEventExt::PoolPlay(_audioEvent, _attachSoundTo, clipIndex, 0, fit, fitDuration, -1);
    else
        AudioEventExt::PoolPlay(_audioEvent, GetTransform().Position(), clipIndex, nullptr, 0, fit, fitDuration, -1);
}

}  // namespace Audio
