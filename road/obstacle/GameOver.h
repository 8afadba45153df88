#pragma once
#include "core/update/Updatables.h"
#include "engine/scene/Component.h"

namespace Obstacle {

// The road contact that ends a run, on the ground collider: when the player
// character (tagged "Player") touches it, PlayerHitGround fires at once and
// GameOver GameManager::GameOverDelay seconds later. The countdown reads the
// engine's scaled frame time, so it runs on while the update loop is paused;
// a second contact before it ends fires PlayerHitGround again and restarts it.
class GameOver final : public engine::Component, public UpdateSys::IUpdatable {
public:
    static constexpr const char* kPlayerTag = "Player";

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnSystemUpdate(float deltaTime) override;

    // Seconds left until GameOver fires; only meaningful while counting down.
    float Delay() const { return _delay; }
    bool IsCountingDown() const { return m_CountingDown; }

protected:
    void OnDisable() override;

private:
    void OnPlayerContact();

    float _delay = 0;
    bool m_CountingDown = false;
};

}  // namespace Obstacle
