#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace Audio {

// The game scene has two moods: the menu (the scene's own track) and the
// run. This cue asks the music player for the run's entry when the menu
// hides and for the scene's entry again when it shows.
class MusicCue final : public engine::Component {
public:
    std::string _runSceneId = "run";

protected:
    void Awake() override;
};

}  // namespace Audio
