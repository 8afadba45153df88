#pragma once
#include "engine/scene/Component.h"

namespace GM {

// Sets the frame pacing, publishes the game-over delay, starts the first
// level and turns a game over into the restart sequence.
class GameManager final : public engine::Component {
public:
    int _targetFrameRate = 60;   // 30..120
    float _gameOverDelay = 1.4f; // seconds

    // Written once at creation from _gameOverDelay; read by the ground.
    static inline float GameOverDelay = 1.4f;

    // The restart sequence: clear the lookup cache, then LevelCleanUp,
    // GenerateLevel and ShowResultRaceScreen, in that order.
    void OnGameOver();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace GM
