#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}
namespace Tweening {
class ABCanvasFader;
}
namespace Spawning {
class SpawnPoint;
}

namespace PlayerControl {

class Player;

// Guides a new player through the first runs with five hints: hold to ride
// (the game waits), swipe to steer, let go to jump (the game waits at the
// trigger), hold to hook (the game waits with the character hanging over its
// target) and stay on to steal. The run that reaches the hook and then lands
// completes it; it is played again until completed three times, after which
// runs start further up the road without the tutorial's road furniture.
//
// The steps run on the engine's own physics-step callback, so they go on
// while the update system is paused for a hint.
class Tutorial final : public engine::Component {
public:
    static constexpr int kHints = 5;
    static constexpr float kSteerHintDelay = 2.5f;  // seconds on the car before the steer hint
    static constexpr float kSwipePixels = 150;      // a swipe further than this, either way, steers
    static constexpr int kCompletionsToSkip = 3;
    static constexpr glm::vec3 kSkippedSpawn{0.0f, 1.0f, 20.0f};

    // The five hint panels, state A hidden, B shown; the faders among the
    // component's children, in child order, when left empty.
    std::vector<engine::Ref<Tweening::ABCanvasFader>> _stepList;
    engine::Ref<Spawning::SpawnPoint> _spawnPoint;
    engine::Ref<engine::SceneObject> _gameObjectForTutorial;  // only while the tutorial is played
    int _stepCount = 0;
    float _time = 0;
    glm::vec2 _moveMousePosition{0.0f};
    engine::Ref<Player> _player;
    bool _flag = false;  // the distance labels were reset once

    Tutorial() { UseEngineCallbacks(kFixedUpdate); }

    bool HintShown(int i) const { return i >= 0 && i < kHints && m_Shown[static_cast<size_t>(i)]; }
    // The hint on screen now (the last of them when several are), or -1.
    int ShownHint() const;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    // Completed often enough that runs start up the road without it.
    static bool Skipped();
    void MoveSpawnUpTheRoad();
    void OnPrepareTutorial();
    void OnFiveStepOff();
    void Step1();
    void Step2();
    void Step3();
    void Step4();
    void ShowHint(int i);
    void HideHint(int i);
    bool TouchDown() const;
    bool OnACar() const;

    std::array<bool, kHints> m_Shown{};
};

}  // namespace PlayerControl
