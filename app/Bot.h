#pragma once
#include <cstdint>
#include <random>

#include <glm/glm.hpp>

#include "app/MenuBot.h"
#include "core/signals/Signal.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
class Engine;
}  // namespace engine
namespace PlayerControl {
class Player;
class Tutorial;
}
namespace Cars {
class CarController;
}

namespace App {

// Plays the game the way a person does: it reads what is on screen (the
// character, its car, the traffic around) and acts only through the input
// a finger gives: pointer down and up, and a joystick direction. It holds
// while riding, steers away from what blocks its lane, lets go to jump when
// a crash is near or a better car is within reach ahead, and holds in
// flight once a car is highlighted. In the guided first runs it does what
// the hint on screen asks: holds, swipes the finger sideways, lets go, holds
// again. Between runs its MenuBot taps through the menu, the results and the
// task screen. Seeded, so a seed replays a run.
class Bot {
public:
    // `garage`: browse the car carousel before each run (MenuBot).
    Bot(engine::Engine& engine, uint64_t seed, bool garage = false);
    ~Bot();

    // Decides and queues this frame's input; call before the frame runs.
    void BeforeFrame();

private:
    struct Ahead {
        float blockedAt = 1e9f;  // distance to the nearest thing in our path
        float freeLeft = 1e9f, freeRight = 1e9f;  // the same one lane over
        Cars::CarController* better = nullptr;   // a car worth jumping to
    };
    void Ride(PlayerControl::Player& p, Cars::CarController& car);
    void Fly(PlayerControl::Player& p);
    Ahead Look(const Cars::CarController& car) const;
    float Nearest(const glm::vec3& center, const glm::vec3& half, const Cars::CarController& self) const;
    // Acts on the tutorial's hint on screen; true when that was this frame's input.
    bool FollowHint(PlayerControl::Player& p);
    void Press();
    void Release();
    void MoveFinger(float x);
    void Steer(float x);

    engine::Engine& engine_;
    MenuBot menu_;
    std::mt19937 rng_;
    engine::Ref<PlayerControl::Player> player_;
    SignalsFramework::Subscription spawned_;
    bool pressed_ = false;
    engine::Ref<PlayerControl::Tutorial> tutorial_;
    glm::vec2 finger_{270, 700};
    int swipeFrames_ = 0;
    float steer_ = 0;
    int framesOnCar_ = 0;
    int patience_ = 0;  // frames to ride a car before looking for a better one
    engine::Ref<Cars::CarController> riding_;
    mutable engine::Collider* buffer_[32] = {};
};

}  // namespace App
