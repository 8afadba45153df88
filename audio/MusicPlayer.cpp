/*
 * Changes the music in two fades driven by two flags. OnSceneLoaded picks the track and
 * WaitForLerpEnd holds it until a running change is over, then sets both flags. Update fades out
 * while _lerpToZero is set, swaps the track at the bottom, and fades in while
 * _switchingToNextTrack remains.
 */
#include "audio/MusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioEvent.h"
#include "audio/MusicSettings.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<MusicPlayer>("MusicPlayer"));

namespace {
constexpr float kSilent = 1e-6f;  // a volume this small counts as faded out
}

double MusicPlayer::Now() const { return GetEngine().GetClock().Time(); }

void MusicPlayer::Awake() {
    LoadMusicSettings();
    _sceneListener = GetEngine().GetScene().AddLoadedListener([this](const std::string& name) { OnSceneLoaded(name); });
    _source = GetSceneObject().AddComponent<engine::AudioSource>();
    _source->SetVolume(_previousTrackVolume);
    // Its fades run under the paused menu too, on the engine's own frame callback.
    UseEngineCallbacks(kUpdate);
}

void MusicPlayer::OnDestroy() { GetEngine().GetScene().RemoveLoadedListener(_sceneListener); }

void MusicPlayer::LoadMusicSettings() {
    _musicSettings = &GetEngine().Assets().Load<MusicSettings>(MusicSettings::kResourcePath);
    _fadeOutTime = _musicSettings->TrackFadeoutTime;
}

void MusicPlayer::OnSceneLoaded(const std::string& sceneId) {
    _initialTrackVolume = _previousTrackVolume;
    AudioEvent* next = _musicSettings ? _musicSettings->GetAudioForCurrentScene(sceneId) : nullptr;
    // Drops a request that is still waiting, so the latest one replaces it.
    StopRoutine(_waitForLerpEndCoroutine);
    if (!next) {
        NextTrack = nullptr;
        // Silence does not wait: it cuts into a running change and, with the other flag cleared,
        // no fade-in follows.
        _lerpToZero = true;
        _lerpStarted = Now();
        _switchingToNextTrack = false;
        return;
    }
    _waitForLerpEndCoroutine = StartRoutine(WaitForLerpEnd(next));
}

engine::Routine MusicPlayer::WaitForLerpEnd(AudioEvent* nextTrack) {
    while (_lerpToZero || _switchingToNextTrack) co_await engine::WaitForSeconds{_waitDelay};
    // Compared only after the wait, because a running change sets CurrentlyPlaying when its
    // fade-out ends.
    if (nextTrack == CurrentlyPlaying) co_return;
    NextTrack = nextTrack;
    _initialTrackVolume = _source->Volume();
    _lerpStarted = Now();
    _nextTrackVolume = nextTrack->SampleVolume();
    _lerpToZero = true;
    _switchingToNextTrack = true;
    co_await engine::NextFrame{};
}

void MusicPlayer::Update() {
    if (_lerpToZero) FadeOutStep();
    else if (_switchingToNextTrack) FadeInStep();
}

void MusicPlayer::FadeOutStep() {
    _lerpSince = Now() - _lerpStarted;
    _percentageCompleted = _fadeOutTime > 0 ? static_cast<float>(_lerpSince / _fadeOutTime) : 1.0f;
    // From 0.8 with a fade time of 2 s, 0.5 s in is 0.25 done and gives 0.8 * 0.75 = 0.6.
    const float volume = _initialTrackVolume * (1 - std::clamp(_percentageCompleted, 0.0f, 1.0f));
    _source->SetVolume(volume);
    _previousTrackVolume = volume;
    // A volume already at silence ends the fade at its first step, so the first track after
    // startup does not wait out a fade of nothing.
    if (_percentageCompleted < 1 && std::fabs(volume) > kSilent) return;
    CurrentlyPlaying = NextTrack;
    _lerpToZero = false;
    // The fade-in measures from here, not from the start of the fade-out.
    _lerpStarted = Now();
    if (NextTrack) {
        NextTrack->Play(*_source, -1, true);
        NextTrack = nullptr;
    } else {
        _source->Stop();
    }
}

void MusicPlayer::FadeInStep() {
    _lerpSince = Now() - _lerpStarted;
    _percentageCompleted = _fadeOutTime > 0 ? static_cast<float>(_lerpSince / _fadeOutTime) : 1.0f;
    const float volume = _nextTrackVolume * std::clamp(_percentageCompleted, 0.0f, 1.0f);
    _source->SetVolume(volume);
    // Kept so that a later fade to silence starts from the volume last set, even halfway through a
    // fade-in.
    _previousTrackVolume = volume;
    if (_percentageCompleted >= 1) _switchingToNextTrack = false;
}

}  // namespace Audio
