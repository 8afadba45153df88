#include "road/obstacle/GameOver.h"

#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "flow/GameManager.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"

namespace Obstacle {

using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<GameOver>("GameOver"));

namespace {

// The other side's object: the object of its
// rigid body when it has one, else the collider's own object.
bool IsPlayer(const engine::Collision& c) {
    if (c.rigidbody && c.rigidbody->GetSceneObject().CompareTag(GameOver::kPlayerTag)) return true;
    return c.collider && c.collider->GetSceneObject().CompareTag(GameOver::kPlayerTag);
}

}  // namespace

void GameOver::OnCollisionEnter(const engine::Collision& collision) {
    if (IsPlayer(collision)) OnPlayerContact();
}

void GameOver::OnPlayerContact() {
    GM::Hub::PlayerHitGround.Fire();
    _delay = GM::GameManager::GameOverDelay;
    m_CountingDown = true;
    UpdateSystem::StartUpdate(this);
    Profile::PlayerProfile::SetHold(false);
}

void GameOver::OnSystemUpdate(float) {
    if (!m_CountingDown) return;  // stopped earlier in this tick (registration is buffered)
    _delay -= engine::Time().DeltaTime();
    if (_delay > 0) return;
    m_CountingDown = false;
    UpdateSystem::StopUpdate(this);
    GM::Hub::GameOver.Fire();
}

void GameOver::OnDisable() {
    m_CountingDown = false;
    UpdateSystem::StopUpdate(this);
}

}  // namespace Obstacle
