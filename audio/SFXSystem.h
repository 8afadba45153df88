#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Data {
class CarData;
}

namespace Audio {

class AudioEvent;
class AudioObject;
class SFXSettings;

// Plays the game's sound effects on the hub's signals: the flying whoosh
// from a jump to the next landing, the engine hum of the ridden car (its
// pitch drawn from the car's engine pitch range), the landing, the hook,
// crashes, obstacles, a finished steal, a tap on a locked car, and the
// missed jingle once per level. The attachment a level starts on is silent.
// Every sound plays at the world origin, flat.
class SFXSystem final : public engine::Component {
public:
    SFXSettings* _settings = nullptr;  // required

    void StartFlyingSound();
    void StopFlyingSound();
    void StartEngineSound(const Data::CarData* car = nullptr);
    void StopEngineSound();
    void UpdateEnginePitch(const Data::CarData& car);
    // Fades the emitter out.
    void StopSound(AudioObject* ao);
    AudioObject* PlaySFX(AudioEvent* ae);

    AudioObject* FlyingSound() const { return _flyingAO.Get(); }
    AudioObject* EngineSound() const { return _engineAO.Get(); }
    bool MissedPlayed() const { return _missedPlayed; }
    bool FirstAttachmentDone() const { return _firstAttachmentDone; }

protected:
    void Awake() override;

private:
    void OnAttachmentComplete(const Data::CarData* car);

    engine::Ref<AudioObject> _flyingAO;
    engine::Ref<AudioObject> _engineAO;
    bool _missedPlayed = false;
    bool _firstAttachmentDone = false;
};

}  // namespace Audio
