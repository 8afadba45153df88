#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Asset.h"

namespace Audio {

class AudioEvent;

struct MusicScene {
    std::string SceneId;
    AudioEvent* MusicTrack = nullptr;
};

// Which track plays in which scene, and how long each fade of a change lasts.
class MusicSettings final : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "MusicPlayer/MusicPlayerSettings";

    // "Track change settings": s of the fade out and of the fade in.
    float TrackFadeoutTime = 1;
    // "Track List"
    std::vector<MusicScene> MusicSceneList;

    // The scene's track, or nullptr.
    AudioEvent* GetAudioForCurrentScene(const std::string& sceneId) const;
    // Builds the lookup; a scene listed twice keeps its first track.
    void OnLoaded() override;

private:
    std::unordered_map<std::string, AudioEvent*> _sceneMusic;
};

}  // namespace Audio
