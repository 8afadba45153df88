/*
 * Turns the hub's menu signals into scene ids for the music player, which then changes track as if
 * that scene had loaded.
 */
#include "audio/MusicCue.h"

#include "audio/MusicPlayer.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "flow/Hub.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<MusicCue>("MusicCue").Field("_runSceneId", &MusicCue::_runSceneId));

using GM::Hub;

void MusicCue::Awake() {
    Hub::HideMainMenu.Subscribe([this] {
        // Looked up at each signal, so a missing player just means no change.
        if (MusicPlayer* player = MusicPlayer::Instance()) player->OnSceneLoaded(_runSceneId);
    }).AddTo(*this);
    Hub::ShowMainMenu.Subscribe([this] {
        if (MusicPlayer* player = MusicPlayer::Instance()) player->OnSceneLoaded(GetEngine().GetScene().Name());
    }).AddTo(*this);
}

}  // namespace Audio
