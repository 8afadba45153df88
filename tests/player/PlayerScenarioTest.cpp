// Whole jumps and whole runs: how far and how long a jump carries the
// tuned character, that a touch held on a highlighted car lands on it, that
// riding and flying allocate nothing, and runs of the real game played by
// the bot from spawn to the pool.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "app/Game.h"
#include "core/pooling/PoolingExt.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "player/Player.h"
#include "support/AllocationCounter.h"
#include "support/GameOptions.h"
#include "support/PlayerTestWorld.h"
#include "cars/CarLook.h"

namespace {

using PlayerControl::Player;

TEST(PlayerScenario, AJumpLastsAboutASecondAndCarriesOneToThreeCarLengthsAheadOfTheTraffic) {
    for (const float speed : {10.0f, 18.0f, 27.0f}) {
        SCOPED_TRACE(speed);
        Tests::PlayerTestWorld w(100.0f);
        Cars::CarController* car = w.Car(1, 0, speed);
        Player* p = w.Spawn(car);
        w.Frames(2);
        w.Press();
        w.Frames(1);
        w.Release();
        w.Frames(1);
        ASSERT_FALSE(p->AttachedToCar);
        const double start = w.engine().GetClock().Time();
        const float z0 = p->GetTransform().Position().z;
        ASSERT_GT(w.FramesUntil([&] { return w.log.hitGround > 0; }, 200), 0);
        const double flight = w.engine().GetClock().Time() - start;
        // Ahead of where a car going on at the same speed would be now.
        const float gained = p->GetTransform().Position().z - z0 - speed * static_cast<float>(flight);
        EXPECT_GT(flight, 0.8);
        EXPECT_LT(flight, 1.3);
        EXPECT_GT(gained, 4.6f) << "at least a sedan's length";
        EXPECT_LT(gained, 3 * 4.6f) << "at most three";
    }
}

TEST(PlayerScenario, ATouchHeldWhenACarIsHighlightedLandsOnThatCar) {
    struct Case {
        int lane;      // of the target; the character jumps from the middle lane
        float ahead;   // target's start ahead of the jump car
        float speed;   // target's cruise speed; the jump car goes 18
        int delay;     // frames the player waits after the highlight before touching
    } cases[] = {
        {1, 10, 18, 0}, {1, 16, 18, 10}, {0, 12, 14, 0}, {2, 8, 22, 20},
        {2, 18, 12, 5}, {0, 6, 25, 10}, {1, 22, 20, 0}, {2, 14, 18, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lane " << c.lane << ", " << c.ahead << " ahead at " << c.speed
                                        << ", touch after " << c.delay << " frames");
        Tests::PlayerTestWorld w(100.0f);
        Cars::CarController* car = w.Car(1, 0, 18);
        Cars::CarController* target = w.Car(c.lane, c.ahead, c.speed);
        Player* p = w.Spawn(car);
        w.Press();
        w.Frames(1);
        w.Release();
        ASSERT_GT(w.FramesUntil([&] { return p->JumpTarget() == target; }, 60), 0);
        w.Frames(c.delay);
        ASSERT_EQ(p->JumpTarget(), target) << "still highlighted when the touch comes";
        w.Press();
        ASSERT_GT(w.FramesUntil([&] { return p->AttachedToCar || p->HasDied(); }, 120), 0);
        EXPECT_TRUE(p->AttachedToCar);
        EXPECT_FALSE(p->HasDied());
        EXPECT_EQ(p->CarController(), target);
        EXPECT_EQ(w.log.hitGround, 0);
        EXPECT_FLOAT_EQ(w.engine().GetClock().TimeScale(), 1.0f);
    }
}

TEST(PlayerScenario, RidingFlyingAndHookingAllocateNothingOnceWarm) {
    Tests::PlayerTestWorld w(100.0f);
    Cars::CarController* car = w.Car(1, 0, 18);
    Cars::CarController* first = w.Car(1, 14, 18);
    Cars::CarController* second = w.Car(0, 36, 18);
    Player* p = w.Spawn(car);
    // One cycle to warm everything up: ride, jump, hook, land.
    w.Press();
    w.Frames(30);
    w.Release();
    ASSERT_GT(w.FramesUntil([&] { return p->JumpTarget() == first; }, 60), 0);
    w.Press();
    ASSERT_GT(w.FramesUntil([&] { return p->AttachedToCar; }, 60), 0);
    w.Frames(30);
    for (auto& sub : w.log.subs) sub.Dispose();  // the test's own records allocate
    // A car's first highlight makes its renderers' colour blocks, once per car.
    second->Look().Highlight();
    second->Look().UnHighlight();

    // The jump's frame and the landing's frame are left out: the physics
    // world remembers the ignored pair and the car's attachment point makes
    // room for its first child; both happen once per car, not per frame.
    long riding, flying, hooking;
    {
        Tests::AllocationCounter allocations;
        w.Frames(30);
        riding = allocations.Count();
    }
    w.Release();
    w.Frames(1);
    ASSERT_FALSE(p->AttachedToCar);
    {
        Tests::AllocationCounter allocations;
        w.FramesUntil([&] { return p->JumpTarget() == second; }, 60);
        w.Frames(3);
        flying = allocations.Count();
    }
    ASSERT_EQ(p->JumpTarget(), second);
    w.Press();
    {
        Tests::AllocationCounter allocations;
        w.Frames(3);
        hooking = allocations.Count();
    }
    ASSERT_TRUE(p->Hook().IsAttaching());
    w.FramesUntil([&] { return p->AttachedToCar; }, 60);
    EXPECT_EQ(p->CarController(), second);
    EXPECT_EQ(riding, 0);
    EXPECT_EQ(flying, 0);
    EXPECT_EQ(hooking, 0);
}

TEST(PlayerScenario, TheBotPlaysRunsOfTheRealGameFromTheSpawnToThePool) {
    App::Options o = Tests::BotOptions("player-scenario", 7);
    std::filesystem::remove_all(o.dataDir);
    Utility::MaterialBlockLookup::ResetForTests();
    App::Game game(o);
    game.Load();

    int spawned = 0, overs = 0;
    Player* first = nullptr;
    std::vector<SignalsFramework::Subscription> subs;
    subs.push_back(GM::Hub::PlayerSpawned.Subscribe([&](Player* p) {
        ++spawned;
        if (!first) first = p;
        EXPECT_EQ(p, first) << "the one pooled character every run";
        EXPECT_TRUE(p->AttachedToCar);
        EXPECT_FALSE(p->HoldAttach) << "the spawn car";
    }));
    subs.push_back(GM::Hub::GameOver.Subscribe([&] { ++overs; }));
    for (int i = 0; i < 60 * 240 && overs < 3; ++i) game.RunFrame();
    for (auto& s : subs) s.Dispose();

    ASSERT_GE(overs, 3) << "three runs ended within four minutes";
    EXPECT_GE(spawned, 3);
    ASSERT_NE(first, nullptr);
    const nlohmann::json r = game.Report();
    EXPECT_EQ(r["log"]["errors"], 0);
    int jumps = 0, attachments = 0;
    for (const auto& run : r["runs"]) {
        jumps += run["jumps"].get<int>();
        attachments += run["attachments"].get<int>();
        EXPECT_GT(run["distance"].get<int>(), 0);
    }
    EXPECT_GE(jumps, 3);
    EXPECT_GT(attachments, 0) << "the bot hooked onto cars";
    for (const auto& pool : r["pools"]) {
        if (pool["template"] == "Player") {
            EXPECT_EQ(pool["total"], 1) << "prewarmed once, never made again";
        }
    }
    std::filesystem::remove_all(o.dataDir);
    Utility::MaterialBlockLookup::ResetForTests();
}

}  // namespace
