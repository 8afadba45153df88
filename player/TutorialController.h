#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace Obstacle {
class DestructibleObstacle;
}

namespace PlayerControl {

class Player;

// The tutorial's stretch of road: every run's start puts back the breakable
// obstacles smashed in an earlier run and, while the tutorial is played,
// keeps the stretch up to _clearTrafficUntil free of the segments' obstacles
// (withdrawn with each new level) and of random traffic (taken off from the
// run's start until the steal is over or the run ends: the generator goes on
// placing the cars it was asked for in the first frames), so that the first runs meet the scripted cars and crates and
// not a car or barrier that happened to be placed across the start car's
// path. Lives on the tutorial's own object, hidden once the tutorial is
// behind the player.
class TutorialController final : public engine::Component {
public:
    std::vector<Obstacle::DestructibleObstacle*> m_Destructables;
    float _clearTrafficUntil = 0;  // z; 0 leaves the traffic alone
    float _clearStartUntil = 0;    // z kept free of obstacles once runs start up the road; 0: none

    TutorialController() { UseEngineCallbacks(kUpdate); }

    // Returns the random traffic standing before _clearTrafficUntil to its pools.
    void ClearTraffic();
    // Takes the segments' obstacles before `untilZ` off the road.
    void WithdrawObstacles(float untilZ);
    // Whether the next run still plays the tutorial.
    bool TutorialPlayed() const;

protected:
    void Awake() override;
    void Update() override;

private:
    bool m_Clearing = false;
};

}  // namespace PlayerControl
