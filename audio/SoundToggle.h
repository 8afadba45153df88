#pragma once
#include "engine/scene/Component.h"

namespace Audio {

class SpeakerIcon;

// The sound switch as a control: a button (on its own object) that flips
// the player's sound setting, saves it and applies it, with a speaker icon
// that shows the state. Any number may stand in different panels; each
// shown one follows the setting every frame, however it was changed, so
// two toggles never disagree.
class SoundToggle final : public engine::Component {
public:
    SpeakerIcon* _icon = nullptr;  // required

    SoundToggle() { UseEngineCallbacks(kUpdate); }  // also under the pause panel

    void Toggle();
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override { Refresh(); }
};

}  // namespace Audio
