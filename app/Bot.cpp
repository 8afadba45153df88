#include "app/Bot.h"

#include <cmath>

#include "core/util/ComponentLookup.h"
#include "core/util/Masks.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/UniformInt.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "engine/scene/Scene.h"
#include "player/Player.h"
#include "player/Tutorial.h"
#include "progression/PlayerProfile.h"

namespace App {
namespace {

constexpr float kLaneWidth = 4.0f;
constexpr float kLookAhead = 60.0f;    // how far ahead the bot looks along its lane
constexpr float kJumpReach = 20.0f;    // a car this far ahead may be reached by a jump
constexpr float kJumpMin = 5.0f;       // ... and this near (centre to centre)
constexpr float kJumpIdeal = 12.0f;    // where a jump lands best, ahead of the car
constexpr float kSideReach = 5.0f;     // and at most this far to the side
constexpr float kCrashNear = 14.0f;    // something this close in the path and both sides ends the ride
constexpr float kBlockedLeave = 25.0f; // something slower this far ahead in the lane: jump if a car is in reach
const glm::vec2 kFinger{270, 700};     // where the bot's finger rests on a 540 x 960 screen
constexpr float kSwipeStep = 30;       // pixels per frame of the steer hint's swipe
constexpr int kSwipeFrames = 8;        // frames out (240 px), then as many back

}  // namespace

Bot::Bot(engine::Engine& engine, uint64_t seed, bool garage)
    : engine_(engine), menu_(engine, garage), rng_(static_cast<uint32_t>(seed ^ 0x5bd1e995u)) {
    spawned_ = GM::Hub::PlayerSpawned.Subscribe([this](PlayerControl::Player* p) {
        player_ = p;
        riding_ = nullptr;
        framesOnCar_ = 0;
    });
}

Bot::~Bot() { spawned_.Dispose(); }

void Bot::Press() {
    if (pressed_) return;
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::PointerDown;
    finger_ = kFinger;
    e.position = finger_;
    engine_.GetInput().Queue(e);
    pressed_ = true;
}

void Bot::Release() {
    if (!pressed_) return;
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::PointerUp;
    e.position = finger_;
    engine_.GetInput().Queue(e);
    pressed_ = false;
}

void Bot::MoveFinger(float x) {
    finger_.x = x;
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::PointerMove;
    e.position = finger_;
    engine_.GetInput().Queue(e);
}

// The hints ask for one thing each; the bot's own riding and flying already
// hold where the first, fourth and fifth hints ask it.
bool Bot::FollowHint(PlayerControl::Player& p) {
    // Found again after the scene is loaded anew.
    if (!tutorial_) tutorial_ = engine_.GetScene().FindObjectOfType<PlayerControl::Tutorial>();
    const PlayerControl::Tutorial* tutorial = tutorial_.Get();
    const int hint = tutorial ? tutorial->ShownHint() : -1;
    if (hint != 1 && swipeFrames_ > 0) {
        // Back to where the finger rests once the steer hint has gone.
        swipeFrames_ = 0;
        if (pressed_) MoveFinger(kFinger.x);
    }
    switch (hint) {
        case 0:  // hold to ride (after the tutorial the hint only reminds; riding holds anyway)
            if (Profile::PlayerProfile::IsTutorialDone()) return false;
            Press();
            return true;
        case 1:  // swipe: out to the side and back, holding
            if (!pressed_) return false;
            ++swipeFrames_;
            MoveFinger(finger_.x + (swipeFrames_ <= kSwipeFrames ? kSwipeStep : -kSwipeStep));
            if (swipeFrames_ >= 2 * kSwipeFrames) swipeFrames_ = 0;
            return true;
        case 2:  // let go to jump
            Steer(0);
            Release();
            return true;
        case 3:  // touch again to hook
            if (pressed_ && !p.TapHeld()) Release();  // a crash threw the character off: a new touch
            else Press();
            return true;
        default: return false;
    }
}

void Bot::Steer(float x) {
    if (x == steer_) return;
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::Joystick;
    e.direction = {x, 0};
    engine_.GetInput().Queue(e);
    steer_ = x;
}

float Bot::Nearest(const glm::vec3& center, const glm::vec3& half, const Cars::CarController& self) const {
    const int n = engine_.Physics().OverlapBox(center, half, glm::quat(1, 0, 0, 0), buffer_, 32,
                                               Utility::Masks::CarPlusObstacle, engine::QueryTriggerInteraction::Ignore);
    const float z0 = self.Position().z;
    float nearest = 1e9f;
    for (int i = 0; i < n; ++i) {
        const auto* other = Utility::ComponentLookup::GetPhysRef<Cars::CarController>(*buffer_[i]);
        if (other == &self) continue;
        // A car faster than us pulls away: only slower things block.
        if (other && other->CarSpeed() * 1.0f >= self.InstantSpeed() && self.InstantSpeed() > 0) continue;
        const float dz = buffer_[i]->bounds().Min().z - z0;
        if (dz > 0 && dz < nearest) nearest = dz;
    }
    return nearest;
}

Bot::Ahead Bot::Look(const Cars::CarController& car) const {
    Ahead a;
    const glm::vec3 p = car.Position();
    const float half = kLookAhead * 0.5f;
    const glm::vec3 box{kLaneWidth * 0.45f, 1.5f, half};
    a.blockedAt = Nearest(p + glm::vec3(0, 0, half), box, car);
    a.freeLeft = Nearest(p + glm::vec3(-kLaneWidth, 0, half), box, car);
    a.freeRight = Nearest(p + glm::vec3(kLaneWidth, 0, half), box, car);
    // A car ahead within jumping reach that the character has not ridden:
    // preferably a locked one (a steal), else any.
    const int n = engine_.Physics().OverlapBox(p + glm::vec3(0, 0, kJumpReach * 0.5f + 8),
                                               {kLaneWidth * 2.5f, 2.0f, kJumpReach * 0.5f}, glm::quat(1, 0, 0, 0),
                                               buffer_, 32, Utility::Masks::Car, engine::QueryTriggerInteraction::Ignore);
    float bestScore = 1e9f;
    for (int i = 0; i < n; ++i) {
        auto* other = Utility::ComponentLookup::GetPhysRef<Cars::CarController>(*buffer_[i]);
        if (!other || other == &car || other->AttachedPlayerPreviously || !other->IsCommissioned()) continue;
        // The character looks for cars around a point ahead of itself, within
        // its search radius: a car far to the side or too far ahead is missed.
        const glm::vec3 d = other->Position() - p;
        if (std::abs(d.x) > kSideReach || d.z < kJumpMin || d.z > kJumpMin + kJumpReach) continue;
        const bool locked = other->CarData() && !other->CarData()->IsUnlocked();
        const float score = std::abs(d.z - kJumpIdeal) + std::abs(d.x) - (locked ? 10.0f : 0.0f);
        if (score < bestScore) {
            bestScore = score;
            a.better = other;
        }
    }
    return a;
}

void Bot::Ride(PlayerControl::Player& p, Cars::CarController& car) {
    if (riding_.Get() != &car) {
        riding_ = &car;
        framesOnCar_ = 0;
        // Not std::uniform_int_distribution: its draws differ between standard
        // libraries, and the same seed must give the same runs on every build.
        patience_ = engine::UniformInt(rng_, 45, 150);
    }
    ++framesOnCar_;
    const Ahead a = Look(car);
    // Steer away from what blocks the lane, toward the side with more room.
    float steer = 0;
    if (a.blockedAt < kLookAhead) steer = a.freeLeft >= a.freeRight ? -1.0f : 1.0f;
    if (steer < 0 && a.freeLeft < 10) steer = a.freeRight > 10 ? 1.0f : 0.0f;
    if (steer > 0 && a.freeRight < 10) steer = a.freeLeft > 10 ? -1.0f : 0.0f;
    Steer(steer);

    const bool stealing = car.CarData() && !car.CarData()->IsUnlocked();
    const bool crashNear = a.blockedAt < kCrashNear && a.freeLeft < kCrashNear && a.freeRight < kCrashNear;
    const bool wantBetter = a.better && framesOnCar_ > patience_ && !stealing;
    const bool lockedAhead = a.better && a.better->CarData() && !a.better->CarData()->IsUnlocked() && framesOnCar_ > 20;
    // Jump only with somewhere to land, unless staying means a crash.
    // A ride that finds nowhere to go for long ends anyway.
    // While stealing, stay on unless a crash is near: letting go ends the steal.
    // Something slower in the lane ahead and a car to land on: leave now
    // rather than steer around it at speed.
    const bool blockedWithLanding = a.better && a.blockedAt < kBlockedLeave;
    const bool go = crashNear || blockedWithLanding ||
                    (!stealing && (framesOnCar_ > 6 * patience_ ||
                                   (a.better && (wantBetter || lockedAhead || (!p.HoldAttach && framesOnCar_ > 20)))));
    if (go) Release();
    else Press();
}

void Bot::Fly(PlayerControl::Player& p) {
    Steer(0);
    riding_ = nullptr;
    // A crash throws the character off and the game forgets the touch: lift
    // the finger so that the next press is a new touch.
    if (pressed_ && !p.TapHeld()) Release();
    if (p.JumpTarget()) Press();
    else Release();
}

void Bot::BeforeFrame() {
    PlayerControl::Player* p = player_.Get();
    if (!p || !p->IsCommissioned() || p->HasDied()) {
        Release();
        Steer(0);
        menu_.BeforeFrame();  // the menu or the results, when up
        return;
    }
    if (FollowHint(*p)) return;
    Cars::CarController* car = p->AttachedToCar ? p->CarController() : nullptr;
    if (car) Ride(*p, *car);
    else Fly(*p);
}

}  // namespace App
