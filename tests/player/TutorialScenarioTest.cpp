// The guided first runs played through the real game scene, headless, with
// scripted pointer input only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "core/update/UpdateSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "flow/Hub.h"
#include "player/Player.h"
#include "player/SpawnPoint.h"
#include "player/Tutorial.h"
#include "player/SpawnTutorial.h"
#include "progression/PlayerProfile.h"
#include "road/RoadLane.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/Engine.h"
#include "road/TrafficDriver.h"
#include "road/LaneHolder.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace {

using GM::Hub;
using Profile::PlayerProfile;

class TutorialScenarioTest : public ::testing::Test {
protected:
    std::unique_ptr<App::Game> game;
    App::Options options;
    std::vector<SignalsFramework::Subscription> subs;
    std::vector<std::string> fired;
    PlayerControl::Player* player = nullptr;
    glm::vec2 finger{270, 700};
    bool down = false;

    void SetUp() override {
        options = Tests::HeadlessOptions(std::string("tutorial-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(options.dataDir);
        if (getenv("SEED")) options.seed = atoi(getenv("SEED"));
        Tests::ResetGlobals();
        game = std::make_unique<App::Game>(options);
        subs.push_back(Hub::ThirdStep.Subscribe([this] {
            auto* st = game->GetEngine().GetScene().FindObjectOfType<PlayerControl::SpawnTutorial>();
            printf("GAP %.1f x %.1f taxi x %.1f\n", st->_firstCarController->Position().z - player->GetTransform().Position().z, player->GetTransform().Position().x, st->_firstCarController->Position().x);
        }));
        for (auto* s : {&Hub::ThirdStep, &Hub::LastStep, &Hub::FiveStepOn, &Hub::PlayerHitGround, &Hub::GameOver,
                        &Hub::PrepareTutorial, &Hub::ResetLabelDistance, &Hub::PlaySoundIndestObst, &Hub::AddDestroyValueCount})
            subs.push_back(s->Subscribe([this, s] { fired.push_back(s->Name()); }));
        subs.push_back(Hub::PlayerJumped.Subscribe([this](PlayerControl::JumpOutData d) {
            fired.push_back(d.ForcedPushAway ? "PlayerJumpedForced" : "PlayerJumped");
            printf("jumped at %.1f %.1f forced %d\n", d.JumpedFrom.x, d.JumpedFrom.z, d.ForcedPushAway);
        }));
        subs.push_back(Hub::SpawnExplosion.Subscribe([this](glm::vec3 p) {
            printf("explosion %.1f %.1f frame %lld\n", p.x, p.z, game->Frames());
            std::vector<Cars::CarController*> cs;
            game->GetEngine().GetScene().FindObjectsOfType(cs);
            for (auto* c : cs)
                if (c->IsCommissioned() && glm::distance(c->Position(), p) < 12)
                    printf("  near %s %.1f %.1f\n", c->CarData()->Id().c_str(), c->Position().x, c->Position().z);
        }));
        subs.push_back(Hub::PlayerSpawned.Subscribe([this](PlayerControl::Player* p) { player = p; }));
        game->Load();
    }
    void TearDown() override {
        for (auto& s : subs) s.Dispose();
        game.reset();
        std::filesystem::remove_all(options.dataDir);
        Tests::ResetGlobals();
    }
    PlayerControl::Tutorial& Tutorial() {
        return *game->GetEngine().GetScene().FindObjectOfType<PlayerControl::Tutorial>();
    }
    void Pointer(engine::InputEvent::Type type) {
        engine::InputEvent e;
        e.type = type;
        e.position = finger;
        game->GetEngine().GetInput().Queue(e);
    }
    void Press() {
        Pointer(engine::InputEvent::Type::PointerDown);
        down = true;
    }
    void Release() {
        Pointer(engine::InputEvent::Type::PointerUp);
        down = false;
    }
    void MoveTo(float x) {
        finger.x = x;
        Pointer(engine::InputEvent::Type::PointerMove);
    }
    template <class Pred>
    bool FramesUntil(Pred done, int limit) {
        for (int i = 0; i < limit; ++i) {
            game->RunFrame();
            if (done()) return true;
        }
        return false;
    }
};

TEST_F(TutorialScenarioTest, Trace) {
    ASSERT_TRUE(FramesUntil([&] { return player != nullptr; }, 200));
    std::vector<Cars::CarController*> cars;
    game->GetEngine().GetScene().FindObjectsOfType(cars);
    for (auto* c : cars)
        if (c->IsCommissioned() && c->Position().z < 300)
            printf("car %s at %.1f %.1f speed %.1f\n", c->CarData()->Id().c_str(), c->Position().x, c->Position().z,
                   c->CarSpeed());
    auto* spawn = game->GetEngine().GetScene().FindObjectOfType<Spawning::SpawnPoint>();
    for (float z : {20.f, 60.f, 110.f, 150.f})
        for (float x = -9; x <= 9; x += 1) {
            auto* lane = spawn->LaneAt({x, 0.8f, z});
            if (lane) printf("z %.0f x %.0f -> lane %.2f\n", z, x, lane->GetCenterAt({x, 0.8f, z}).x);
        }
    {
        engine::Collider* buf[32];
        auto* st = game->GetEngine().GetScene().FindObjectOfType<PlayerControl::SpawnTutorial>();
        glm::vec3 c = st->_firstCarController->Position() + glm::vec3(0, 0.5f, 3);
        int n = game->GetEngine().Physics().OverlapBox(c, {1.5f, 1.5f, 4}, glm::quat(1, 0, 0, 0), buf, 32, ~0u,
                                                       engine::QueryTriggerInteraction::Collide);
        for (int k = 0; k < n; ++k)
            printf("overlap %s layer %d active %d\n", buf[k]->GetSceneObject().Name().c_str(), buf[k]->GetSceneObject().Layer(), buf[k]->GetSceneObject().ActiveInHierarchy());
    }
    {
        auto* st = game->GetEngine().GetScene().FindObjectOfType<PlayerControl::SpawnTutorial>();
        auto* h = Levels::TrafficDriver::HolderOf(*st->_firstCarController);
        for (int k = 0; k < 3; ++k) game->RunFrame();
        if (auto* n = h->Next()) printf("NEXT %s at %.1f %.1f\n", typeid(*n).name(), n->Position().x, n->Position().z);
    }
    for (int i = 0; i < 1200; ++i) {
        const int hint = Tutorial().ShownHint();
        if (i % 10 == 0 || hint >= 0) {
            auto* st = game->GetEngine().GetScene().FindObjectOfType<PlayerControl::SpawnTutorial>();
            if (st->_firstCarController && st->_secondCarController) {
                printf("   taxi X %.2f onlane %d next %.1f warn %d danger %d  spd %.1f inst %.1f lane %p | ", Levels::TrafficDriver::HolderOf(*st->_firstCarController)->XPosition(), Levels::TrafficDriver::HolderOf(*st->_firstCarController)->OnLane(), Levels::TrafficDriver::Of(*st->_firstCarController)->DistanceToNext(), Levels::TrafficDriver::Of(*st->_firstCarController)->CloseWarning(), Levels::TrafficDriver::Of(*st->_firstCarController)->CloseDanger(), st->_firstCarController->CarSpeed(), st->_firstCarController->InstantSpeed(), (void*)Levels::TrafficDriver::HolderOf(*st->_firstCarController));
                printf("   taxi %.1f %.1f hatch %.1f %.1f py %.1f\n", st->_firstCarController->Position().x,
                       st->_firstCarController->Position().z, st->_secondCarController->Position().x,
                       st->_secondCarController->Position().z, player->GetTransform().Position().y);
            }
        }
        if (i % 20 == 0 || hint >= 0)
            printf("f%d step %d hint %d paused %d z %.1f x %.1f car %d time %.2f\n", i, Tutorial()._stepCount, hint,
                   UpdateSys::UpdateSystem::IsPaused(), player->GetTransform().Position().z,
                   player->GetTransform().Position().x, player->AttachedToCar, Tutorial()._time);
        if (hint == 0 && !down) Press();
        if (hint == 1) MoveTo(finger.x + 20);
        if (hint != 1 && finger.x != 270 && down) MoveTo(270);
        if (!player->AttachedToCar && down && !player->TapHeld()) Release();
        if (hint == 2 && down) Release();
        if (hint == 3 && !down) Press();
        game->RunFrame();
        if (PlayerProfile::TutorCounter() == 1) break;
    }
    for (auto& f : fired) printf("%s\n", f.c_str());
}

}  // namespace
