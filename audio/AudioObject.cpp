/*
 * Runs one pooled sound from its start to its return. Initialize takes volume, pitch and delay for
 * this play, registers for updates and starts the source; OnSystemUpdate then calls Step until it
 * reports the end. A sound that ends by itself waits to be collected through IsAvailable, while a
 * finished fade or Decommission returns the emitter directly. UpdateRunning has to match the
 * registration, because Initialize and IsAvailable decide by it.
 */
#include "audio/AudioObject.h"

#include <algorithm>

#include "audio/AudioEvent.h"
#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<AudioObject>("AudioObject")
                     .Field("LoopingDurationTimeLimit", &AudioObject::LoopingDurationTimeLimit)
                     .Field("IgnoreTimeScale", &AudioObject::IgnoreTimeScale));

using UpdateSys::UpdateSystem;

void AudioObject::Awake() {
    _gameObject = &GetSceneObject();
    _transform = &GetTransform();
    _mimicSource = _gameObject->GetComponent<engine::AudioSource>();
    if (!_mimicSource) throw engine::ContentError(LogPrefix() + "needs an AudioSource on its object");
}

void AudioObject::Initialize(AudioEvent* ae, bool fit, float fitDuration) {
    _ae = ae;
    _startTime = engine::Time().Time();
    const float sourcePitch = _mimicSource->Pitch();
    _pitch = fit && sourcePitch > 0 && fitDuration > 0 ? ae->TotalLength() / (sourcePitch * fitDuration) : sourcePitch;
    _looping = ae->IsLooping();
    _initialVolume = ae->SampleVolume();
    // An emitter that is still updating is not registered again and keeps what is left of its
    // delay.
    if (!UpdateRunning) {
        _delayBeforePlaying = ae->DelayBeforePlaying();
        UpdateSystem::StartUpdate(this);
        UpdateRunning = true;
    }
    // Sets the volume, and pitch 0 if there is a delay, before the source starts. The result is
    // ignored, because a source that is not playing yet reads as over.
    Step(engine::Time().DeltaTime());
    _mimicSource->Play();
}

void AudioObject::OnSystemUpdate(float deltaTime) {
    if (Step(deltaTime)) return;
    StopUpdating();
    // The sound is over: its voice goes back to the device now, for the next
    // sound of that clip, rather than at the auto pooler's next pass (a few
    // seconds on, by when quick hooks have asked for more voices than were
    // made ready, and making one allocates).
    if (!_mimicSource->IsPlaying()) _mimicSource->SetClip(nullptr);
}

bool AudioObject::Step(float deltaTime) {
    if (_shouldDecommission) {
        const float fade = _ae ? _ae->FadeOutDuration() : 0;
        // With a fade of 0.1 s begun at 5.00, t at 5.04 is 0.4 and the volume 0.6 of its start. No
        // event or no fade time gives 1, which ends the sound in this step.
        const double t = fade > 0 ? (engine::Time().Time() - _decommissionTimeStart) / fade : 1.0;
        if (t >= 1) {
            _mimicSource->SetVolume(0);
            StopUpdating();
            if (IsCommissioned()) {
                _gameObject->SetActive(false);
                _shouldDecommission = false;
                Pooling::PoolingExt::ReturnToPool(*this);
            }
            return false;
        }
        // Scaled from the volume saved when the fade began: _initialVolume is overwritten here, so
        // scaling it by itself would compound.
        _initialVolume = _lerpStartVolume * (1 - static_cast<float>(std::clamp(t, 0.0, 1.0)));
    }
    _mimicSource->SetVolume(_initialVolume * (_ae ? _ae->VolumeModifier() : 1.0f));
    // A delay of 0.05 s at 0.02 s a step holds for three steps (0.03, 0.01, -0.01 left), counting
    // the one in Initialize; the fourth sets the real pitch.
    if (_delayBeforePlaying > 0) {
        _mimicSource->SetPitch(0);
        _delayBeforePlaying -= deltaTime;
        return true;
    }
    if (!_mimicSource->IsPlaying()) return false;
    _mimicSource->SetPitch(_pitch * (IgnoreTimeScale ? 1.0f : TimeScale));
    return true;
}

void AudioObject::StopUpdating() {
    UpdateRunning = false;
    UpdateSystem::StopUpdate(this);
}

void AudioObject::Stop() {
    _mimicSource->Stop();
    StopUpdating();
}

void AudioObject::InterruptUpdate() { StopUpdating(); }

void AudioObject::AttachTo(engine::Transform* trm) {
    if (!IsCommissioned()) return;
    _transform->SetParent(trm, false);
    _transform->SetLocalPosition(glm::vec3(0));
    _transform->SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void AudioObject::Detach() {
    if (!IsCommissioned()) return;
    _transform->SetParent(nullptr, true);
}

void AudioObject::DelayedDecommission() {
    if (!IsCommissioned()) return;
    _shouldDecommission = true;
    _lerpStartVolume = _initialVolume;
    _decommissionTimeStart = engine::Time().Time();
}

// A loop that is still updating frees up only by its limit: started at 100 with a limit of 10, it
// is available once the time is past 110.
bool AudioObject::IsAvailable() const {
    if (_looping && UpdateRunning)
        return LoopingDurationTimeLimit > 0 && engine::Time().Time() - _startTime > LoopingDurationTimeLimit;
    return !_mimicSource->IsPlaying() && !UpdateRunning;
}

void AudioObject::Commission() { _gameObject->SetActive(true); }

void AudioObject::Decommission(bool) {
    if (!IsCommissioned()) return;
    // Back in the pool it must not keep stepping (a forced return can come mid-sound).
    StopUpdating();
    _gameObject->SetActive(false);
    // Cleared so that the emitter's next sound does not begin inside this one's fade.
    _shouldDecommission = false;
    Pooling::PoolingExt::ReturnToPool(*this);
}

}  // namespace Audio
