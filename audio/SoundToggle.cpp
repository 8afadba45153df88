/*
 * Forwards a button's click to SoundSwitch and copies the resulting state to the speaker icon.
 * Awake checks the icon and the button, so Refresh uses _icon without a test.
 */
#include "audio/SoundToggle.h"

#include "audio/SoundSwitch.h"
#include "audio/SpeakerIcon.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SoundToggle>("SoundToggle").Field("_icon", &SoundToggle::_icon));

void SoundToggle::Awake() {
    if (!_icon) throw engine::ContentError(LogPrefix() + "needs _icon");
    auto* button = GetSceneObject().GetComponent<engine::Button>();
    if (!button) throw engine::ContentError(LogPrefix() + "needs a Button on its object");
    button->AddClickListener([this] { Toggle(); });
}

void SoundToggle::OnEnable() { Refresh(); }

void SoundToggle::Toggle() {
    SoundSwitch::Toggle();
    Refresh();
}

// Reads the setting alone, not the focus: an unfocused window is muted while the icon still shows
// on.
void SoundToggle::Refresh() { _icon->on = SoundSwitch::Enabled(); }

}  // namespace Audio
