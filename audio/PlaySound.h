#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Audio {

class AudioEvent;

// Plays one event from a scene object: at start when PlayOnStart, else when
// asked. The emitter follows _attachSoundTo (the listener's target with
// _useAudioSyncTrm).
class PlaySound final : public engine::Component {
public:
    bool PlayOnStart = false;
    AudioEvent* _audioEvent = nullptr;
    bool _useAudioSyncTrm = false;
    engine::Transform* _attachSoundTo = nullptr;

    void Play(bool fit = false, float fitDuration = 0);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Audio
