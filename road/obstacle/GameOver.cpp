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

GameOver* GameOver::s_Counting = nullptr;

void GameOver::OnPlayerContact() {
    GM::Hub::PlayerHitGround.Fire();
    if (!s_Counting) {
        s_Counting = this;
        _delay = GM::GameManager::GameOverDelay;
        m_CountingDown = true;
        UpdateSystem::StartUpdate(this);
    }
    Profile::PlayerProfile::SetHold(false);
}

void GameOver::OnSystemUpdate(float) {
    if (!m_CountingDown) return;  // stopped earlier in this tick (registration is buffered)
    _delay -= engine::Time().DeltaTime();
    if (_delay > 0) return;
    StopCounting();
    GM::Hub::GameOver.Fire();
}

void GameOver::StopCounting() {
    m_CountingDown = false;
    UpdateSystem::StopUpdate(this);
    if (s_Counting == this) s_Counting = nullptr;
}

// A ground taken away while counting (its segment recycled, the level
// cleaned up) leaves the next contact free to start the countdown.
// (Destruction disables first.)
void GameOver::OnDisable() { StopCounting(); }

}  // namespace Obstacle
