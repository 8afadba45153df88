/*
 * Turns hub signals into pooled sounds and keeps handles to the two that must be ended later, the
 * flying sound and the engine hum. A jump starts the first and ends the second; an attachment
 * starts the hum and, after the level's first one, ends the flying sound. Two flags shared by the
 * handlers hold back the landing sound once per GenerateLevel and the missed sound until the next
 * LevelCleanUp.
 */
#include "audio/SFXSystem.h"

#include "audio/AudioEventExt.h"
#include "audio/AudioObject.h"
#include "audio/SFXSettings.h"
#include "cars/CarData.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "audio/SoundRandom.h"
#include "flow/Hub.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SFXSystem>("SFXSystem").Field("_settings", &SFXSystem::_settings));

using GM::Hub;

void SFXSystem::Awake() {
    // Checked once here, because the handlers read _settings without a test.
    if (!_settings) throw engine::ContentError(LogPrefix() + "needs _settings");
    // Bound to this component like every other subscription: a level started
    // after it is gone has nobody to tell.
    Hub::GenerateLevel.Subscribe([this] { _firstAttachmentDone = false; }).AddTo(*this);
    Hub::LevelCleanUp.Subscribe([this] { _missedPlayed = false; }).AddTo(*this);
    Hub::PlayerJumped.Subscribe([this](const PlayerControl::JumpOutData&) {
        StartFlyingSound();
        StopEngineSound();
    }).AddTo(*this);
    Hub::AttachmentComplete.Subscribe([this](const Data::CarData* car) { OnAttachmentComplete(car); }).AddTo(*this);
    Hub::PlayerHitGround.Subscribe([this] {
        StopFlyingSound();
        // A second hit in the same level still stops the flying sound but plays nothing more.
        if (!_missedPlayed) {
            PlaySFX(_settings->Missed());
            _missedPlayed = true;
        }
    }).AddTo(*this);
    Hub::SpawnFlyingAwayCube.Subscribe([this](glm::vec3) { PlaySFX(_settings->DestructibleObstacle()); }).AddTo(*this);
    Hub::PlaySoundIndestObst.Subscribe([this] { PlaySFX(_settings->IndestructibleObstacle()); }).AddTo(*this);
    Hub::TapOnLockedCar.Subscribe([this] { PlaySFX(_settings->LockedCar()); }).AddTo(*this);
    Hub::HookShot.Subscribe([this] { PlaySFX(_settings->HookShot()); }).AddTo(*this);
    Hub::SpawnExplosion.Subscribe([this](glm::vec3) { PlaySFX(_settings->Crash()); }).AddTo(*this);
    Hub::CarUnlocked.Subscribe([this](const std::string&) { PlaySFX(_settings->StealComplete()); }).AddTo(*this);
}

void SFXSystem::OnAttachmentComplete(const Data::CarData* car) {
    // The hum must start first, because UpdateEnginePitch acts on the emitter held in _engineAO.
    // With a null car the default hum starts and its pitch is left alone.
    StartEngineSound(car);
    if (car) UpdateEnginePitch(*car);
    if (_firstAttachmentDone) {
        PlaySFX(_settings->Landing());
        StopFlyingSound();
    } else {
        _firstAttachmentDone = true;
    }
}

void SFXSystem::StartFlyingSound() {
    // Without this, a second jump before a landing would overwrite the handle and leave the
    // earlier emitter with nothing to stop it.
    StopFlyingSound();
    _flyingAO = PlaySFX(_settings->Flying());
}

void SFXSystem::StopFlyingSound() {
    // The handle is dropped as soon as the fade is asked for, so FlyingSound() is null from here
    // on.
    StopSound(_flyingAO.Get());
    _flyingAO = nullptr;
}

void SFXSystem::StartEngineSound(const Data::CarData* car) {
    // A hum still running (two attachments without a jump between) fades
    // out rather than playing on forever.
    StopEngineSound();
    _engineAO = PlaySFX(car ? _settings->EngineFor(car->Id()) : _settings->Engine());
}

void SFXSystem::StopEngineSound() {
    StopSound(_engineAO.Get());
    _engineAO = nullptr;
}

void SFXSystem::UpdateEnginePitch(const Data::CarData& car) {
    if (AudioObject* ao = _engineAO.Get())
        ao->SetPitch(SoundRandom::Range(car.EnginePitch().MinValue, car.EnginePitch().MaxValue));
}

void SFXSystem::StopSound(AudioObject* ao) {
    // A null or no longer commissioned emitter is passed over, so the Stop methods may be called
    // when nothing plays.
    if (ao && ao->IsCommissioned()) ao->DelayedDecommission();
}

AudioObject* SFXSystem::PlaySFX(AudioEvent* ae) { return AudioEventExt::PoolPlay(ae); }

}  // namespace Audio
