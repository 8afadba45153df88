#pragma once
#include "core/pooling/GenericPoolElement.h"
#include "core/update/Updatables.h"

namespace engine {
class AudioSource;
class SceneObject;
class Transform;
}  // namespace engine

namespace Audio {

class AudioEvent;

// One playing sound: the emitter template of the auto pooler carries it
// beside an AudioSource. The event configures the source; while it runs the
// emitter holds the event's delay (pitch 0), applies its volume and pitch
// each frame and fades out when stopped early. A finished emitter reports
// itself available and the auto pooler's pass takes it back; a faded one
// returns itself.
class AudioObject final : public Pooling::GenericPoolElement, public UpdateSys::IUpdatable {
public:
    // s after which a looping emitter counts as finished (0: never).
    float LoopingDurationTimeLimit = 0;
    bool UpdateRunning = false;
    bool IgnoreTimeScale = false;
    // Shared by every emitter; 1 unless something slows all sounds together.
    static inline float TimeScale = 1;

    AudioEvent* GetAudioEvent() const { return _ae; }
    engine::AudioSource& MimicSource() const { return *_mimicSource; }

    // Starts the sound the event has put on the source. With `fit`, the
    // pitch is set so that the event's clips together last fitDuration s.
    void Initialize(AudioEvent* ae, bool fit, float fitDuration);
    void OnSystemUpdate(float deltaTime) override;

    void SetPitch(float pitch) { _pitch = pitch; }
    void AddPitchModifier(float pitch) { _pitch += pitch; }
    float CurrentPitch() const { return _pitch; }
    void Stop();
    void InterruptUpdate();
    void AttachTo(engine::Transform* trm);
    void Detach();
    // Fades out over the event's FadeOutDuration, then goes back to its pool.
    void DelayedDecommission();
    bool IsFadingOut() const { return _shouldDecommission; }

    bool IsAvailable() const override;
    void Commission() override;
    void Decommission(bool bForce) override;

protected:
    void Awake() override;

private:
    // One step of volume, delay and pitch; false once the sound is over.
    bool Step(float deltaTime);
    void StopUpdating();

    AudioEvent* _ae = nullptr;
    engine::AudioSource* _mimicSource = nullptr;
    engine::Transform* _transform = nullptr;
    engine::SceneObject* _gameObject = nullptr;
    double _startTime = 0;
    float _pitch = 1;
    float _delayBeforePlaying = 0;
    bool _looping = false;
    float _initialVolume = 1;
    bool _shouldDecommission = false;
    double _decommissionTimeStart = 0;
    float _lerpStartVolume = 0;
};

}  // namespace Audio
