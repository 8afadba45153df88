#pragma once
#include "core/update/Updatables.h"
#include "engine/scene/Component.h"

namespace Obstacle {

// The road contact that ends a run, on the ground collider: when the player
// character (tagged "Player") touches it, PlayerHitGround fires at once and
// GameOver GameManager::GameOverDelay seconds later. The countdown reads the
// engine's scaled frame time, so it runs on while the update loop is paused.
// Every contact fires PlayerHitGround (the character's bounce and clouds
// follow it), but the countdown runs once per run, from the first contact:
// a character sliding along the road keeps touching it again, on the same
// segment's ground or the next one's, and restarting the countdown on each
// touch would put GameOver off for as long as it slides, or fire it twice.
class GameOver final : public engine::Component, public UpdateSys::IUpdatable {
public:
    static constexpr const char* kPlayerTag = "Player";

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnSystemUpdate(float deltaTime) override;

    // Seconds left until GameOver fires; only meaningful while counting down.
    float Delay() const { return _delay; }
    bool IsCountingDown() const { return m_CountingDown; }
    // The ground whose countdown will end the current run, if any.
    static const GameOver* Counting() { return s_Counting; }

protected:
    void OnDisable() override;

private:
    void OnPlayerContact();
    void StopCounting();

    static GameOver* s_Counting;

    float _delay = 0;
    bool m_CountingDown = false;
};

}  // namespace Obstacle
