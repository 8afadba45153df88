/*
 * Sets up the world that character tests run in, drives it and records the hub's signals. The
 * constructor first puts shared static state such as the profile, masks and game-over delay into
 * known values, then adds ground, input and lanes. Tests take cars and a character from pools,
 * queue pointer events and run frames. The destructor puts the delay back and resets the profile
 * for the next world.
 */
#include "support/PlayerTestWorld.h"

#include <nlohmann/json.hpp>

#include "core/util/ComponentLookup.h"
#include "core/util/Masks.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "flow/GameManager.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "road/obstacle/GameOver.h"
#include "support/RoadFixture.h"
#include "support/CarObserverStandIn.h"

namespace Tests {

// The handlers capture this, and two also capture the engine, so the log must stay at its address
// and the engine must outlive the subscriptions. PlayerTestWorld declares its log after _road, so
// the log is destroyed first.
void SignalLog::Listen(engine::Engine& engine) {
    using GM::Hub;
    auto mark = [this](const char* name) { return [this, name] { order.push_back(name); }; };
    subs.push_back(Hub::HookShot.Subscribe(mark("HookShot")));
    subs.push_back(Hub::AttachmentStarted.Subscribe(mark("AttachmentStarted")));
    subs.push_back(Hub::AttachmentComplete.Subscribe([this](const Data::CarData*) { order.push_back("AttachmentComplete"); }));
    subs.push_back(Hub::SpawnHitACarParticle.Subscribe([this](glm::vec3) { order.push_back("SpawnHitACarParticle"); }));
    // Runs of position changes collapse into one entry, and those before the first other signal
    // are dropped: position, HookShot, position, position leaves HookShot, PlayerPositionChanged.
    subs.push_back(Hub::PlayerPositionChanged.Subscribe([this](glm::vec3) {
        if (!order.empty() && order.back() != "PlayerPositionChanged") order.push_back("PlayerPositionChanged");
    }));
    subs.push_back(Hub::PlayerJumped.Subscribe([this](PlayerControl::JumpOutData d) {
        jumps.push_back(d);
        order.push_back("PlayerJumped");
    }));
    // From here on only PlayerJumped-style details are kept, not order: these signals raise
    // counters or fill their own lists and never appear in it.
    subs.push_back(Hub::HideHighlight.Subscribe([this] { ++hideHighlight; }));
    subs.push_back(Hub::SetSlowMotion.Subscribe([this] { ++setSlowMotion; }));
    subs.push_back(Hub::SlowMotionReset.Subscribe([this] { ++slowMotionReset; }));
    subs.push_back(Hub::PlayerHitGround.Subscribe([this, &engine] {
        ++hitGround;
        hitTime = engine.GetClock().Time();
    }));
    subs.push_back(Hub::GameOver.Subscribe([this] { ++gameOver; }));
    subs.push_back(Hub::SpawnCloudParticle.Subscribe([this, &engine](glm::vec3 p) {
        clouds.push_back(p);
        cloudFrames.push_back(engine.GetClock().FrameCount());
    }));
}

// The hub's signals are static and outlast this log, so a handler left subscribed would write into
// a destroyed object.
SignalLog::~SignalLog() {
    for (auto& s : subs) s.Dispose();
}

PlayerTestWorld::PlayerTestWorld(float gameOverDelay)
    : _road(std::make_unique<RoadFixture>()), _savedDelay(GM::GameManager::GameOverDelay) {
    Profile::PlayerProfile::ResetForTests();
    Profile::PlayerProfile::SetIsTutorialDone(true);
    Utility::ComponentLookup::ClearCache();
    // Highlights queue colour blocks that only a ticking game hands on;
    // none may outlive this world's renderers.
    Utility::MaterialBlockLookup::ResetForTests();
    engine::Random::Seed(7);
    // The masks are layer bits: 1024 is 1 << 10, 3072 is bits 10 and 11, and 512 is 1 << 9, which
    // matches the ground's layer 9 below.
    Utility::Masks::Car = 1024;
    Utility::Masks::CarPlusObstacle = 3072;
    Utility::Masks::GroundMask = 512;
    GM::GameManager::GameOverDelay = gameOverDelay;
    engine().Physics().ApplySettings(engine().Assets().Load<engine::PhysicsSettings>("physics/PhysicsSettings"));

    auto& g = Scene().CreateObject("GroundCollider");
    g.SetLayer(9);
    // Centred at y -1 and 2 high, the box has its top at y 0. Along z it reaches from -500 to
    // 3500.
    g.GetTransform().SetPosition({0, -1, 1500});
    groundBox = g.AddComponent<engine::BoxCollider>();
    groundBox->SetSize({80, 2, 4000});
    g.AddComponent<Obstacle::GameOver>();

    engine::Template input(nlohmann::json::parse(R"({"name": "Input", "components": [
        {"type": "InputSystem", "fields": {"_joystick": "#stick"}}],
        "children": [{"name": "Stick", "id": "stick", "components": [{"type": "DynamicJoystick"}]}]})"),
                           "input.json", engine().Assets());
    input.Instantiate(Scene());

    // At the default width of 4 the lane centres lie at x -4, 0 and 4, for indices 0 to 2.
    lanes = _road->BuildLanes(3);
    // Subscribed last, so signals fired during the setup stay out of the log.
    log.Listen(engine());
}

PlayerTestWorld::~PlayerTestWorld() {
    GM::GameManager::GameOverDelay = _savedDelay;
    engine().GetClock().SetTimeScale(1);
    engine().GetClock().SetFixedDeltaTime(0.02f);
    Tests::SetCarObserver(glm::vec3(0.0f));
    Profile::PlayerProfile::ResetForTests();
    Utility::MaterialBlockLookup::ResetForTests();
}

engine::Engine& PlayerTestWorld::engine() { return _road->world.engine; }
engine::Scene& PlayerTestWorld::Scene() { return _road->world.Scene(); }

const engine::Template& PlayerTestWorld::PlayerTemplate() {
    return engine().Assets().Load<engine::Template>(kPlayerTemplate);
}

Cars::CarController* PlayerTestWorld::Car(int lane, float z, float speed, const char* tpl) {
    return _road->Car(tpl, lanes[static_cast<size_t>(lane)], z, speed);
}

// The car must not be null. PlayerSpawned fires last, so its listeners meet a character already
// attached to the car.
PlayerControl::Player* PlayerTestWorld::Spawn(Cars::CarController* car) {
    auto* p = Pooling::PoolingExt::Pool<PlayerControl::Player>(&PlayerTemplate(), car->Position());
    p->ForceAttachTo(car);
    p->HoldAttach = false;
    GM::Hub::PlayerSpawned.Fire(p);
    return p;
}

namespace {

// Press and release share one position, so a pair is a tap without any drag.
void Pointer(engine::Engine& engine, engine::InputEvent::Type type) {
    engine::InputEvent e;
    e.type = type;
    e.position = {270, 700};
    engine.GetInput().Queue(e);
}

}  // namespace

void PlayerTestWorld::Press() { Pointer(engine(), engine::InputEvent::Type::PointerDown); }
void PlayerTestWorld::Release() { Pointer(engine(), engine::InputEvent::Type::PointerUp); }

void PlayerTestWorld::AddCarSelection() {
    engine::Template selection(nlohmann::json::parse(R"({"name": "CarSelection", "components": [
        {"type": "CarSelectionSystem", "fields": {"_initialCar": "@cars/sedan", "_allCarsList": "@cars/CarDataList"}}]})"),
                               "selection.json", engine().Assets());
    selection.Instantiate(Scene());
    Frames(1);
}

// At 1/60 s a frame, 60 frames cover about 50 physics steps of 0.02 s, so some frames run none;
// use Steps where each frame must step once.
void PlayerTestWorld::Frames(int n, double seconds) { _road->world.Frames(n, seconds); }
void PlayerTestWorld::Steps(int n) { _road->Steps(n); }

}  // namespace Tests
