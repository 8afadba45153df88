// Whole runs of the real game scene, headless, driven only by a finger's
// input: a jump off the spawn car with no touch in flight falls to the road,
// the run ends GameOverDelay seconds of game time after the first contact,
// the restart sequence clears and regenerates the level, the bot's hand taps
// CONTINUE and then the centred car in the menu, and the next run starts on
// the same pooled character.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/MenuBot.h"
#include "core/update/UpdateSystem.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "flow/GameManager.h"
#include "flow/Hub.h"
#include "player/CameraControl.h"
#include "cars/CarController.h"
#include "flow/JumpOutData.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "player/SpawnPoint.h"
#include "support/TestWorld.h"
#include "road/CarLink.h"
#include "road/LaneHolder.h"
#include "road/RoadLane.h"
#include "road/TrafficDriver.h"

namespace {

using GM::Hub;
using PlayerControl::Player;

struct Fired {
    long long frame;
    double time;
    std::string name;
};

class RunCycleScenarioTest : public ::testing::Test {
protected:
    engine::LogCapture capture;
    App::Options options;
    std::unique_ptr<App::Game> game;
    std::unique_ptr<App::MenuBot> hand;  // taps through the menu and the results
    engine::ScriptedInput script;
    std::vector<Fired> fired;
    std::vector<SignalsFramework::Subscription> subs;
    std::vector<Player*> spawned;

    void SetUp() override {
        options.headless = true;
        options.seed = 3;
        options.contentDir = LR_SOURCE_DIR "/content";
        options.dataDir = ::testing::TempDir() + "/laneraider-run-cycle-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(options.dataDir);
        Tests::ResetGlobals();
        game = std::make_unique<App::Game>(options);
        // Subscribed before the scene's components, so this log hears each
        // signal before their reactions fire the next ones.
        auto mark = [this](const char* name) { return [this, name] { Mark(name); }; };
        for (auto* s : {&Hub::PlayerHitGround, &Hub::GameOver, &Hub::LevelCleanUp, &Hub::GenerateLevel,
                        &Hub::ShowResultRaceScreen, &Hub::HideResultRaceScreen, &Hub::HideMainMenu,
                        &Hub::ConsumeNextInput, &Hub::SpawnPlayer, &Hub::InputUnTap})
            subs.push_back(s->Subscribe(mark(s->Name().c_str())));
        subs.push_back(Hub::PlayerJumped.Subscribe([this](PlayerControl::JumpOutData d) { Mark(d.ForcedPushAway ? "PlayerJumped forced" : "PlayerJumped"); }));
        subs.push_back(Hub::PlayerSpawned.Subscribe([this](Player* p) {
            Mark("PlayerSpawned");
            spawned.push_back(p);
        }));
        game->Load();
        hand = std::make_unique<App::MenuBot>(game->GetEngine(), false);
        // A player past the tutorial: its first jump does not stop in the air for a hint.
        Tests::PastTheTutorial();
    }
    void TearDown() override {
        for (auto& s : subs) s.Dispose();
        hand.reset();
        game.reset();
        std::filesystem::remove_all(options.dataDir);
        Tests::ResetGlobals();
    }

    void Mark(const char* name) { fired.push_back({game->Frames() + 1, Now(), name}); }
    double Now() { return game->GetEngine().GetClock().Time(); }
    void Frame() {
        script.Deliver(static_cast<uint64_t>(game->Frames() + 1), game->GetEngine().GetInput());
        hand->BeforeFrame();
        game->RunFrame();
    }
    template <class Pred>
    bool FramesUntil(Pred done, int limit) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    const Fired* First(const std::string& name, size_t from = 0) const {
        for (size_t i = from; i < fired.size(); ++i)
            if (fired[i].name == name) return &fired[i];
        return nullptr;
    }
    size_t Index(const Fired* f) const { return static_cast<size_t>(f - fired.data()); }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count_if(fired.begin(), fired.end(), [&](const Fired& f) { return f.name == name; }));
    }
    // The names fired from index `from` on, in order, leaving out `skip`.
    std::vector<std::string> NamesFrom(size_t from, const std::vector<std::string>& skip = {}) const {
        std::vector<std::string> names;
        for (size_t i = from; i < fired.size(); ++i)
            if (std::find(skip.begin(), skip.end(), fired[i].name) == skip.end()) names.push_back(fired[i].name);
        return names;
    }
    PlayerControl::CameraControl* Camera() {
        return game->GetEngine().GetScene().FindObjectOfType<PlayerControl::CameraControl>();
    }
    // Plays a run to its end: half a second on the spawn car holding the
    // touch, a release, and no touch in flight (a crash into traffic before
    // the release throws the character off all the same). Returns the index
    // of the first ground contact in `fired`.
    size_t JumpAndFall() {
        const long long from = game->Frames();
        script.Press(static_cast<uint64_t>(from + 1));
        script.Release(static_cast<uint64_t>(from + 31));
        const size_t mark = fired.size();
        EXPECT_TRUE(FramesUntil([&] { return First("PlayerHitGround", mark) != nullptr; }, 600)) << "fell to the road";
        const Fired* hit = First("PlayerHitGround", mark);
        return hit ? Index(hit) : fired.size();
    }
};

// The start car is placed by the spawn point, not by the traffic generator.
// Left a few frames into the run, before it has crossed a segment border, it
// still stands in the chain of the lane under it, as every other left car.
TEST_F(RunCycleScenarioTest, TheStartCarLeftBeforeItsFirstSegmentBorderStandsInTheLaneUnderIt) {
    ASSERT_TRUE(FramesUntil([&] { return !spawned.empty(); }, 120)) << "a tap on the centred car starts a run";
    Cars::CarController* car = spawned[0]->CarController();
    ASSERT_NE(car, nullptr);
    const long long from = game->Frames();
    script.Press(static_cast<uint64_t>(from + 1));
    script.Release(static_cast<uint64_t>(from + 6));
    ASSERT_TRUE(FramesUntil([&] { return !car->HasPlayer(); }, 30)) << "jumped off";
    const Levels::LaneHolder* holder = Levels::TrafficDriver::HolderOf(*car);
    ASSERT_NE(holder, nullptr);
    const Levels::RoadLane* lane = holder->Lane();
    ASSERT_NE(lane, nullptr) << "the left start car found no lane";
    EXPECT_FLOAT_EQ(lane->GetDistanceTo(car->Position()), 0.0f) << "the lane under the car";
    bool inChain = false;
    for (const Levels::ILinkable* o : lane->ObjectsOnLane()) inChain = inChain || o == static_cast<const Levels::ILinkable*>(holder->ActiveLink());
    EXPECT_TRUE(inChain);
}

TEST_F(RunCycleScenarioTest, AFallEndsTheRunAfterTheDelayFromTheFirstContactAndTheNextRunStarts) {
    ASSERT_TRUE(FramesUntil([&] { return !spawned.empty(); }, 120)) << "a tap on the centred car starts a run";
    Player* p = spawned[0];
    ASSERT_TRUE(p->AttachedToCar);
    EXPECT_FALSE(p->HoldAttach) << "the spawn car";
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
    // The menu's hide sequence: HideMainMenu first, then ConsumeNextInput, then the spawn.
    const std::vector<std::string> start = {"HideMainMenu", "ConsumeNextInput", "SpawnPlayer", "PlayerSpawned"};
    EXPECT_EQ(NamesFrom(0, {"GenerateLevel"}), start);

    // The camera's measure at the contacts themselves, as the report takes
    // it (the camera moves on within the same frame); a bouncing fall
    // touches the road several times, and the furthest touch counts.
    double distanceAtHit = -1;
    subs.push_back(Hub::PlayerHitGround.Subscribe([&] {
        distanceAtHit = std::max(distanceAtHit, game->CameraDistance());
    }));
    const size_t hitAt = JumpAndFall();
    ASSERT_LT(hitAt, fired.size());
    const Fired hit = fired[hitAt];
    const int jumps = Count("PlayerJumped") + Count("PlayerJumped forced");
    ASSERT_EQ(jumps, 1) << "one jump off the spawn car, and no landing";
    EXPECT_EQ(Count("GameOver"), 0);
    EXPECT_TRUE(p->HasDied());
    ASSERT_GE(distanceAtHit, 0);

    ASSERT_TRUE(FramesUntil([&] { return Count("GameOver") > 0; }, 300)) << Count("PlayerHitGround") << " contacts";
    const Fired* over = First("GameOver");
    // The delay counts game time from the first contact, however often the body bounces.
    EXPECT_FLOAT_EQ(GM::GameManager::GameOverDelay, 1.4f);
    EXPECT_NEAR(over->time - hit.time, GM::GameManager::GameOverDelay, 1.0 / 60 + 1e-6);
    EXPECT_GE(over->time - hit.time, GM::GameManager::GameOverDelay - 1e-4);
    // The restart sequence, in the frame of GameOver.
    const std::vector<std::string> restart = {"GameOver", "LevelCleanUp", "GenerateLevel", "ShowResultRaceScreen"};
    ASSERT_GE(fired.size(), Index(over) + restart.size());
    for (size_t i = 0; i < restart.size(); ++i) {
        EXPECT_EQ(fired[Index(over) + i].name, restart[i]);
        EXPECT_EQ(fired[Index(over) + i].frame, over->frame);
    }
    EXPECT_FALSE(p->IsCommissioned()) << "back in its pool";
    EXPECT_FALSE(p->GetSceneObject().ActiveSelf());
    PlayerControl::CameraControl* camera = Camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->IsFollowing());
    EXPECT_NEAR(game->CameraDistance(), 0.0, 1e-3) << "the camera stands at the spawn point again";
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused()) << "the results pause the update loop";

    ASSERT_EQ(game->RunsEnded(), 1);
    const nlohmann::json run = game->Report()["runs"][0];
    EXPECT_EQ(run["jumps"], 1);
    EXPECT_EQ(run["forced_jumps"], Count("PlayerJumped forced"));
    EXPECT_EQ(run["attachments"], 0) << "the spawn car is not a landing";
    EXPECT_EQ(run["distance"], static_cast<int>(distanceAtHit));
    // The first run of a new profile sets the record, and the results show it.
    EXPECT_EQ(Profile::PlayerProfile::CurrentRecordValue(), run["distance"].get<int>());
    EXPECT_EQ(Profile::PlayerProfile::CurrentValue(), run["distance"].get<int>());
    EXPECT_GT(run["distance"].get<int>(), 0);
    EXPECT_NEAR(run["seconds"].get<double>(), over->time - First("PlayerSpawned")->time, 1.0 / 60 + 1e-6);

    // The results close, the menu hides again and the next run starts on the same character.
    const size_t afterOver = Index(over) + restart.size();
    ASSERT_TRUE(FramesUntil([&] { return spawned.size() == 2; }, 300));
    std::vector<std::string> next = {"HideResultRaceScreen"};
    next.insert(next.end(), start.begin(), start.end());
    EXPECT_EQ(NamesFrom(afterOver, {"GenerateLevel", "PlayerHitGround"}), next);
    EXPECT_EQ(spawned[1], p) << "the one pooled character";
    EXPECT_TRUE(p->IsCommissioned());
    EXPECT_FALSE(p->HasDied());
    ASSERT_TRUE(p->AttachedToCar);
    ASSERT_NE(p->CarController(), nullptr);
    EXPECT_TRUE(p->CarController()->AttachedPlayerPreviously);
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
    EXPECT_TRUE(camera->IsFollowing());

    // The new run plays: the spawn car carries the character down the new road
    // (if the car runs into traffic first, the throw carries it on).
    const float z0 = p->GetTransform().Position().z;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_GT(p->GetTransform().Position().z, z0 + 5);
    EXPECT_GT(game->CameraDistance(), 0.0);

    // The second run ends the same way.
    JumpAndFall();
    ASSERT_TRUE(FramesUntil([&] { return game->RunsEnded() == 2; }, 300));
    EXPECT_EQ(Count("GameOver"), 2);
    EXPECT_EQ(game->Report()["log"]["errors"], 0) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);
}

}  // namespace
