#pragma once
// A road for the character: three lanes, the ground (layer 9, top at y 0,
// carrying the game-over contact), the physics layers of the game, the input
// system fed through the engine's input, real cars from their templates and
// the character from content/player/Player.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/util/ComponentLookup.h"
#include "core/util/Masks.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/input/DynamicJoystick.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "flow/GameManager.h"
#include "flow/Hub.h"
#include "flow/InputSystem.h"
#include "cars/CarController.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "road/obstacle/GameOver.h"
#include "support/RoadFixture.h"
#include "support/CarObserverStandIn.h"

namespace Tests {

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

    void Listen(engine::Engine& engine) {
        using GM::Hub;
        auto mark = [this](const char* name) { return [this, name] { order.push_back(name); }; };
        subs.push_back(Hub::HookShot.Subscribe(mark("HookShot")));
        subs.push_back(Hub::AttachmentStarted.Subscribe(mark("AttachmentStarted")));
        subs.push_back(Hub::AttachmentComplete.Subscribe([this](const Data::CarData*) { order.push_back("AttachmentComplete"); }));
        subs.push_back(Hub::SpawnHitACarParticle.Subscribe([this](glm::vec3) { order.push_back("SpawnHitACarParticle"); }));
        subs.push_back(Hub::PlayerPositionChanged.Subscribe([this](glm::vec3) {
            if (!order.empty() && order.back() != "PlayerPositionChanged") order.push_back("PlayerPositionChanged");
        }));
        subs.push_back(Hub::PlayerJumped.Subscribe([this](PlayerControl::JumpOutData d) {
            jumps.push_back(d);
            order.push_back("PlayerJumped");
        }));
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
    ~SignalLog() {
        for (auto& s : subs) s.Dispose();
    }
};

struct PlayerTestWorld {
    RoadFixture road;
    std::vector<Levels::RoadLane*> lanes;
    engine::BoxCollider* groundBox = nullptr;
    SignalLog log;
    float savedDelay = GM::GameManager::GameOverDelay;

    explicit PlayerTestWorld(float gameOverDelay = 1.4f) {
        Profile::PlayerProfile::ResetForTests();
        Profile::PlayerProfile::SetIsTutorialDone(true);
        Utility::ComponentLookup::ClearCache();
        // Highlights queue colour blocks that only a ticking game hands on;
        // none may outlive this world's renderers.
        Utility::MaterialBlockLookup::ResetForTests();
        engine::Random::Seed(7);
        Utility::Masks::Car = 1024;
        Utility::Masks::CarPlusObstacle = 3072;
        Utility::Masks::GroundMask = 512;
        GM::GameManager::GameOverDelay = gameOverDelay;
        PlayerControl::Player::SetPlayerSlowMoPos(glm::vec3(0.0f));
        engine().Physics().ApplySettings(engine().Assets().Load<engine::PhysicsSettings>("physics/PhysicsSettings"));

        auto& g = road.world.Scene().CreateObject("GroundCollider");
        g.SetLayer(9);
        g.GetTransform().SetPosition({0, -1, 1500});
        groundBox = g.AddComponent<engine::BoxCollider>();
        groundBox->SetSize({80, 2, 4000});
        g.AddComponent<Obstacle::GameOver>();

        engine::Template input(nlohmann::json::parse(R"({"name": "Input", "components": [
            {"type": "InputSystem", "fields": {"_joystick": "#stick"}}],
            "children": [{"name": "Stick", "id": "stick", "components": [{"type": "DynamicJoystick"}]}]})"),
                               "input.json", engine().Assets());
        input.Instantiate(road.world.Scene());

        lanes = road.BuildLanes(3);
        log.Listen(engine());
    }
    ~PlayerTestWorld() {
        GM::GameManager::GameOverDelay = savedDelay;
        engine().GetClock().SetTimeScale(1);
        engine().GetClock().SetFixedDeltaTime(0.02f);
        Tests::SetCarObserver(glm::vec3(0.0f));
        Profile::PlayerProfile::ResetForTests();
        Utility::MaterialBlockLookup::ResetForTests();
    }

    engine::Engine& engine() { return road.world.engine; }
    const engine::Template& PlayerTemplate() { return engine().Assets().Load<engine::Template>(kPlayerTemplate); }

    // A car of the template at (lane centre, 0.8, z) on the lane, cruising at `speed`.
    Cars::CarController* Car(int lane, float z, float speed, const char* tpl = kSedan) {
        return road.Car(tpl, lanes[static_cast<size_t>(lane)], z, speed);
    }

    // The character from its pool, put on the car as the spawn point does.
    PlayerControl::Player* Spawn(Cars::CarController* car) {
        auto* p = Pooling::PoolingExt::Pool<PlayerControl::Player>(&PlayerTemplate(), car->Position());
        p->ForceAttachTo(car);
        p->HoldAttach = false;
        GM::Hub::PlayerSpawned.Fire(p);
        return p;
    }

    // Pointer events take effect at the next frame, through the input system.
    void Press() { Pointer(engine::InputEvent::Type::PointerDown); }
    void Release() { Pointer(engine::InputEvent::Type::PointerUp); }
    void Pointer(engine::InputEvent::Type type) {
        engine::InputEvent e;
        e.type = type;
        e.position = {270, 700};
        engine().GetInput().Queue(e);
    }

    void Frames(int n, double seconds = 1.0 / 60.0) { road.world.Frames(n, seconds); }
    // Runs frames until `done` holds or `limit` frames have passed; the frames run.
    template <class Pred>
    int FramesUntil(Pred done, int limit, double seconds = 1.0 / 60.0) {
        for (int i = 1; i <= limit; ++i) {
            road.world.Frames(1, seconds);
            if (done()) return i;
        }
        return -1;
    }
};

}  // namespace Tests
