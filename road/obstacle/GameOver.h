#pragma once
#include <cstdint>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"

namespace Obstacle {

// The road contact that ends a run, on the ground collider: when the player
// character (tagged "Player") touches it, PlayerHitGround fires at once and
// GameOver GameManager::GameOverDelay seconds later. The countdown runs on
// the engine's scaled game time, so it goes on while the update loop is
// paused.
//
// Every contact fires PlayerHitGround (the character's bounce and clouds
// follow it), but the countdown runs once per run, from the first contact,
// and belongs to no single ground: a character sliding along the road keeps
// touching it again, on its segment's ground and the next one's, while the
// segment it first touched may be recycled behind it. Each ground touched
// since the first contact watches the same end time; the first to reach it
// fires GameOver and the others stand down.
class GameOver final : public engine::Component, public UpdateSys::IUpdatable {
public:
    static constexpr const char* kPlayerTag = "Player";

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnSystemUpdate(float deltaTime) override;

    // Seconds of game time left until GameOver fires; only meaningful while counting down.
    float Delay() const;
    // Whether this ground is watching the current run's countdown.
    bool IsCountingDown() const { return m_CountingDown; }
    // Whether a run's countdown is under way on any ground.
    static bool RunEnding() { return s_Watchers > 0; }

protected:
    void OnDisable() override;

private:
    void OnPlayerContact();
    void StandDown();

    bool m_CountingDown = false;
    uint64_t m_Countdown = 0;  // which countdown this ground watches

    static double s_GameOverAt;  // game time at which the current countdown ends
    static uint64_t s_Countdown;  // number of the current countdown
    static int s_Watchers;        // grounds watching it
};

}  // namespace Obstacle
