/*
 * Turns hub events into the visibility and motion of one marker object. A jump stores the player,
 * then scales and shows the marker and enters this component in the late updates, which move the
 * marker after the player. Four other events hide it and end those updates, so no following work
 * runs between jumps.
 */
#include "ui/HighlightSystem.h"

#include "core/update/UpdateSystem.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "player/Player.h"

namespace UI {

using GM::Hub;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<HighlightSystem>("HighlightSystem")
                     // "Player highlight"
                     .Field("_playerHighlightRoot", &HighlightSystem::_playerHighlightRoot)
                     .Field("_playerHighlightTrm", &HighlightSystem::_playerHighlightTrm)
                     .Field("_playerVisualOffset", &HighlightSystem::_playerVisualOffset));

void HighlightSystem::Awake() {
    if (!_playerHighlightRoot) throw engine::ContentError(LogPrefix() + "needs _playerHighlightRoot");
    if (!_playerHighlightTrm) _playerHighlightTrm = &_playerHighlightRoot->GetTransform();
    Hub::PlayerJumped.Subscribe([this](PlayerControl::JumpOutData d) { HighlightPlayer(d); }).AddTo(*this);
    Hub::AttachmentStarted.Subscribe([this] { StopHighlight(); }).AddTo(*this);
    Hub::GameOver.Subscribe([this] { StopHighlight(); }).AddTo(*this);
    Hub::PlayerHitGround.Subscribe([this] { StopHighlight(); }).AddTo(*this);
    Hub::HideHighlight.Subscribe([this] { StopHighlight(); }).AddTo(*this);
    // Starts hidden, whatever active state the scene gave the root.
    StopHighlight();
}

// Leaves the late-update list, so a disabled component is no longer called from it.
void HighlightSystem::OnDisable() { UpdateSystem::StopLateUpdate(this); }

void HighlightSystem::StopHighlight() {
    _playerHighlightRoot->SetActive(false);
    UpdateSystem::StopLateUpdate(this);
}

void HighlightSystem::HighlightPlayer(const PlayerControl::JumpOutData& data) {
    _player = data.Player;
    // AreaSize acts as a radius: 3 gives a scale of 6 on each axis.
    _playerHighlightTrm->SetLocalScale(glm::vec3(2 * data.AreaSize));
    _playerHighlightRoot->SetActive(true);
    UpdateSystem::StartLateUpdate(this);
}

void HighlightSystem::OnSystemLateUpdate(float) { FollowPlayer(); }

// With no live player the marker stays where it was last put.
void HighlightSystem::FollowPlayer() {
    if (const PlayerControl::Player* p = _player.Get())
        _playerHighlightTrm->SetPosition(p->CarCheckPos() + _playerVisualOffset);
}

bool HighlightSystem::IsShown() const { return _playerHighlightRoot->ActiveSelf(); }

}  // namespace UI
