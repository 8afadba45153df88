#pragma once
#include <string>

#include "core/util/Singleton.h"
#include "engine/routine/Routine.h"

namespace engine {
class AudioSource;
}

namespace Audio {

class AudioEvent;
class MusicSettings;

// The music: one track per scene, on its own source. A scene with another
// track fades the current one out and the new one in (each over
// TrackFadeoutTime s of game time); a scene without one fades to silence;
// the same track plays on untouched. A change asked for during a change
// waits for it to finish, and only the last one asked for is played.
class MusicPlayer final : public Utility::Singleton<MusicPlayer> {
public:
    AudioEvent* CurrentlyPlaying = nullptr;
    AudioEvent* NextTrack = nullptr;

    MusicSettings* GetMusicSettings() const { return _musicSettings; }
    void LoadMusicSettings();
    // What a finished scene load does; also the cue for the parts of one
    // scene that have music of their own (the menu and the run).
    void OnSceneLoaded(const std::string& sceneId);

    engine::AudioSource& Source() const { return *_source; }
    bool IsChanging() const { return _lerpToZero || _switchingToNextTrack; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine WaitForLerpEnd(AudioEvent* nextTrack);
    void FadeOutStep();
    void FadeInStep();
    double Now() const;

    MusicSettings* _musicSettings = nullptr;
    engine::AudioSource* _source = nullptr;
    engine::RoutineHandle _waitForLerpEndCoroutine;
    int _sceneListener = 0;
    bool _switchingToNextTrack = false;
    bool _lerpToZero = false;
    double _lerpStarted = 0;
    double _lerpSince = 0;
    float _percentageCompleted = 0;
    float _initialTrackVolume = 0;
    float _previousTrackVolume = 0;
    float _nextTrackVolume = 0;
    float _fadeOutTime = 1;
    static constexpr float _waitDelay = 0.1f;
};

}  // namespace Audio
