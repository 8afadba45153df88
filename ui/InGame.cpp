/*
 * Shows and hides the run's panel on hub events by driving its fader between two states, and polls
 * the profile each frame to switch the hold hint.
 */
#include "ui/InGame.h"

#include "core/tweening/ABCanvasFader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"

namespace UI {

using GM::Hub;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<InGame>("InGame")
                     .Field("_canvasFader", &InGame::_canvasFader)
                     .Field("_hold", &InGame::_hold));

void InGame::Awake() {
    Hub::ShowInGameScreen.Subscribe([this] { Show(); }).AddTo(*this);
    Hub::HideInGameScreen.Subscribe([this] { Hide(false); }).AddTo(*this);
    if (_canvasFader) _canvasFader->DoA();
}

void InGame::Show() {
    if (_canvasFader) _canvasFader->ForceB();
}

// `instantly` forces state A; otherwise the fader is asked to go there, as the hub event does.
void InGame::Hide(bool instantly) {
    if (!_canvasFader) return;
    if (instantly) _canvasFader->ForceA();
    else _canvasFader->DoA();
}

void InGame::Update() {
    engine::SceneObject* hold = _hold.Get();
    if (!hold) return;
    const bool want = Profile::PlayerProfile::Hold();
    // SetActive is called only when the flag has changed, not every frame.
    if (hold->ActiveSelf() != want) hold->SetActive(want);
}

}  // namespace UI
