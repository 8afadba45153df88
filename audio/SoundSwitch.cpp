/*
 * Combines the player's stored choice and the window's focus into the device's master gain.
 * SetEnabled and SetFocused each write their own half of the state and then call Apply, which
 * computes the gain from both.
 */
#include "audio/SoundSwitch.h"

#include "engine/Engine.h"
#include "engine/audio/AudioDevice.h"
#include "progression/PlayerProfile.h"

namespace Audio {

using Profile::PlayerProfile;

bool SoundSwitch::Enabled() { return PlayerProfile::SoundEnabled(); }

void SoundSwitch::SetEnabled(bool enabled) {
    PlayerProfile::SetSoundEnabled(enabled);
    PlayerProfile::SaveData();
    Apply();
}

bool SoundSwitch::Toggle() {
    SetEnabled(!Enabled());
    return Enabled();
}

void SoundSwitch::SetFocused(bool focused) {
    _focused = focused;
    Apply();
}

void SoundSwitch::Apply() {
    // The stored state stays, so a later Apply can still use it.
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine::Current().Audio().SetMasterGain(Enabled() && _focused ? 1.0f : 0.0f);
}

}  // namespace Audio
