#include "player/CameraControl.h"

#include "core/update/UpdateSystem.h"
#include "core/debug/CameraDebugOptions.h"
#include "engine/Engine.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "player/SpawnPoint.h"

namespace PlayerControl {

using GM::Hub;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CameraControl>("CameraControl")
                     .Field("_spawnPoint", &CameraControl::_spawnPoint)
                     .Field("_cameraFollowSpeed", &CameraControl::_cameraFollowSpeed)
                     .Field("_offset", &CameraControl::_offset)
                     .Field("_transform", &CameraControl::_transform));

void CameraControl::Awake() {
    if (!_spawnPoint) throw engine::ContentError(LogPrefix() + "needs _spawnPoint");
    if (!_transform) _transform = &GetTransform();
    ApplyDebugOptions();  // the angles the camera's children are laid out for, from creation on
    Hub::PlayerPositionChanged.Subscribe([this](glm::vec3 p) { _playerPos = {p.x, 0.0f, p.z}; }).AddTo(*this);
    Hub::PlayerSpawned.Subscribe([this](Player*) { StartFollow(); }).AddTo(*this);
    Hub::GameOver.Subscribe([this] { OnGameOver(); }).AddTo(*this);
}

void CameraControl::Start() { PlaceAtSpawnPoint(); }

// Enabled, the camera waits for the next run.
void CameraControl::OnEnable() {
    UpdateSystem::StopLateUpdate(this);
    m_Following = false;
}

void CameraControl::OnDisable() {
    UpdateSystem::StopLateUpdate(this);
    m_Following = false;
}

// The debug options are the one source of the offset and the angles, between
// runs too: the scene sets neither, and a change in the menu shows there.
void CameraControl::ApplyDebugOptions() {
    const Utility::CameraDebugOptions& o = Utility::CameraDebugOptions::Instance();
    _offset = {o.OffseX(), o.OffsetY(), o.OffsetZ()};
    _transform->SetEulerAngles({o.CameraRotX(), o.CameraRotY(), o.CameraRotZ()});
}

void CameraControl::PlaceAtSpawnPoint() {
    ApplyDebugOptions();
    _transform->SetPosition(_spawnPoint->Position() + _offset);
}

// Snaps to the start first, so a run does not begin with a glide from elsewhere.
void CameraControl::StartFollow() {
    PlaceAtSpawnPoint();
    UpdateSystem::StartLateUpdate(this);
    m_Following = true;
}

void CameraControl::OnGameOver() {
    PlaceAtSpawnPoint();
    UpdateSystem::StopLateUpdate(this);
    m_Following = false;
}

// Reads the engine's frame time rather than the update loop's step, so the
// camera settles also while the loop is paused.
void CameraControl::OnSystemLateUpdate(float) {
    ApplyDebugOptions();

    const glm::vec3 target = _playerPos + _offset;
    const glm::vec3 current = _transform->Position();
    const glm::vec3 d = target - current;
    const float distance = glm::length(d);
    const float step = _cameraFollowSpeed * GetEngine().GetClock().DeltaTime();
    if (distance <= step || distance == 0.0f) _transform->SetPosition(target);
    else _transform->SetPosition(current + d * (step / distance));
}

}  // namespace PlayerControl
