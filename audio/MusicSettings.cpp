/*
 * Turns the authored list of scenes and tracks into a hash map once the asset has loaded, so that
 * finding a scene's track is a single lookup. A query made before OnLoaded has run meets an empty
 * map and gives nullptr.
 */
#include "audio/MusicSettings.h"

#include "audio/AudioEvent.h"
#include "engine/content/TypeRegistry.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Struct<MusicScene>("MusicScene")
                     .Field("SceneId", &MusicScene::SceneId)
                     .Field("MusicTrack", &MusicScene::MusicTrack));

LR_REGISTER_TYPE(engine::TypeRegistry::Asset<MusicSettings>("MusicSettings")
                     .Field("TrackFadeoutTime", &MusicSettings::TrackFadeoutTime)
                     .Field("MusicSceneList", &MusicSettings::MusicSceneList));

void MusicSettings::OnLoaded() {
    // Clearing first lets a repeated load replace the old entries, since emplace leaves an
    // existing key as it is.
    _sceneMusic.clear();
    for (const MusicScene& s : MusicSceneList) _sceneMusic.emplace(s.SceneId, s.MusicTrack);  // first one wins
}

AudioEvent* MusicSettings::GetAudioForCurrentScene(const std::string& sceneId) const {
    auto it = _sceneMusic.find(sceneId);
    return it == _sceneMusic.end() ? nullptr : it->second;
}

}  // namespace Audio
