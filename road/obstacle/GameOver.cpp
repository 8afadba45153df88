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

double GameOver::s_GameOverAt = 0;
uint64_t GameOver::s_Countdown = 0;
int GameOver::s_Watchers = 0;

void GameOver::OnPlayerContact() {
    GM::Hub::PlayerHitGround.Fire();
    if (s_Watchers == 0) {
        ++s_Countdown;
        s_GameOverAt = GetEngine().GetClock().Time() + GM::GameManager::GameOverDelay;
    }
    if (!m_CountingDown || m_Countdown != s_Countdown) {  // joins the countdown
        ++s_Watchers;
        m_CountingDown = true;
        m_Countdown = s_Countdown;
        UpdateSystem::StartUpdate(this);
    }
    Profile::PlayerProfile::SetHold(false);
}

float GameOver::Delay() const { return static_cast<float>(s_GameOverAt - GetEngine().GetClock().Time()); }

void GameOver::OnSystemUpdate(float) {
    if (!m_CountingDown) return;  // stopped earlier in this tick (registration is buffered)
    if (m_Countdown != s_Countdown) {  // another ground has ended that run
        StandDown();
        return;
    }
    if (GetEngine().GetClock().Time() < s_GameOverAt) return;
    StandDown();
    ++s_Countdown;  // the other watchers stand down at their next update
    s_Watchers = 0;
    GM::Hub::GameOver.Fire();
}

void GameOver::StandDown() {
    if (m_CountingDown && m_Countdown == s_Countdown && s_Watchers > 0) --s_Watchers;
    m_CountingDown = false;
    UpdateSystem::StopUpdate(this);
}

// A ground taken away while counting (its segment recycled behind the
// character, the level cleaned up) leaves the countdown to the others; with
// none left, the next contact starts a new one. (Destruction disables first.)
void GameOver::OnDisable() { StandDown(); }

}  // namespace Obstacle
