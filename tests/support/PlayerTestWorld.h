#pragma once
// A road for the character: three lanes, the ground (layer 9, top at y 0,
// carrying the game-over contact), the physics layers of the game, the input
// system fed through the engine's input, real cars from their templates and
// the character from content/player/Player.
//
// Cheap to include: the world is built in PlayerTestWorld.cpp; a test
// includes the headers of what it touches (Player, CarController, Hub, ...).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/signals/Signal.h"
#include "flow/JumpOutData.h"

namespace engine {
class BoxCollider;
class Engine;
class Scene;
class Template;
}  // namespace engine
namespace Cars {
class CarController;
}
namespace Levels {
class RoadLane;
}

namespace Tests {

struct RoadFixture;

inline constexpr const char* kPlayerTemplate = "player/Player";
inline constexpr const char* kSedan = "cars/templates/Sedan";

// Records what a test wants to see of the hub, in firing order.
struct SignalLog {
    std::vector<std::string> order;
    std::vector<PlayerControl::JumpOutData> jumps;
    std::vector<glm::vec3> clouds;
    std::vector<uint64_t> cloudFrames;
    int hideHighlight = 0, setSlowMotion = 0, slowMotionReset = 0, hitGround = 0, gameOver = 0;
    double hitTime = -1;  // engine time of the last PlayerHitGround
    std::vector<SignalsFramework::Subscription> subs;

    void Listen(engine::Engine& engine);
    ~SignalLog();
};

struct PlayerTestWorld {
    explicit PlayerTestWorld(float gameOverDelay = 1.4f);
    ~PlayerTestWorld();

    engine::Engine& engine();
    engine::Scene& Scene();
    const engine::Template& PlayerTemplate();

    // A car of the template at (lane centre, 0.8, z) on the lane, cruising at `speed`.
    Cars::CarController* Car(int lane, float z, float speed, const char* tpl = kSedan);
    // The character from its pool, put on the car as the spawn point does.
    PlayerControl::Player* Spawn(Cars::CarController* car);
    // The game's car selection (initial car: the sedan) and one frame, so that
    // it has unlocked the sedan and unlocks every model named by CarUnlocked.
    void AddCarSelection();

    // Pointer events take effect at the next frame, through the input system.
    void Press();
    void Release();

    void Frames(int n, double seconds = 1.0 / 60.0);
    // Runs frames of 1/50 s: exactly one physics step each.
    void Steps(int n);
    // Runs frames until `done` holds or `limit` frames have passed; the frames run.
    template <class Pred>
    int FramesUntil(Pred done, int limit, double seconds = 1.0 / 60.0) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1, seconds);
            if (done()) return i;
        }
        return -1;
    }

private:
    std::unique_ptr<RoadFixture> _road;  // first: the engine outlives everything below

public:
    std::vector<Levels::RoadLane*> lanes;
    engine::BoxCollider* groundBox = nullptr;
    SignalLog log;

private:
    float _savedDelay;
};

}  // namespace Tests
