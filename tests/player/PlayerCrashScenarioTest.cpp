// Crashes in the real game scene: the finger holds the touch from the spawn
// on and never steers, so the spawn car, faster than the traffic, runs into
// whatever its lane holds: traffic cars and obstacles. Every contact the
// car's crash trigger reports while it carries the character is checked
// against what it hit, and the run's report against the contacts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/MenuBot.h"
#include "core/util/ComponentLookup.h"
#include "core/util/MaterialBlockLookup.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "cars/CrashTrigger.h"
#include "flow/JumpOutData.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "road/obstacle/GenericObstacle.h"
#include "support/TestWorld.h"

namespace {

using Cars::CarController;
using GM::Hub;
using PlayerControl::Player;

enum class Hit { TrafficCar, Destructible, Indestructible };

struct Contact {
    Hit kind;
    CarController* car = nullptr;  // the traffic car hit
    Obstacle::GenericObstacle* obstacle = nullptr;
    glm::vec3 at{0};  // where the traffic car was
    size_t explosions = 0, jumps = 0;  // how many had come by the end of the contact
    size_t explosionsBefore = 0;
    bool carReturned = false;     // the traffic car was back in its pool right after
    bool obstacleActive = false;  // the obstacle still stood right after
};

struct Outcome {
    std::vector<Contact> contacts;
    std::vector<PlayerControl::JumpOutData> jumps;
    std::vector<glm::vec3> explosions;
    CarController* rideCar = nullptr;
    bool rideCarStayed = false;
    uint64_t destroyed = 0, crashCounted = 0, sounds = 0;  // signals fired while the character rode
    nlohmann::json run;
};

void Press(App::Game& game, engine::InputEvent::Type type) {
    engine::InputEvent e;
    e.type = type;
    e.position = {270, 700};
    game.GetEngine().GetInput().Queue(e);
}

// One run of the real game for `seed`: hold from the spawn until the
// character is thrown off, let go, and play on until the run has ended.
Outcome HoldUntilThrownOff(uint64_t seed) {
    App::Options o;
    o.headless = true;
    o.seed = seed;
    o.contentDir = LR_SOURCE_DIR "/content";
    o.dataDir = ::testing::TempDir() + "/laneraider-crash-scenario-" + std::to_string(seed);
    std::filesystem::remove_all(o.dataDir);
    Utility::MaterialBlockLookup::ResetForTests();
    Outcome out;
    {
        App::Game game(o);
        std::vector<SignalsFramework::Subscription> subs;
        Player* player = nullptr;
        subs.push_back(Hub::PlayerSpawned.Subscribe([&](Player* p) { player = p; }));
        subs.push_back(Hub::PlayerJumped.Subscribe([&](PlayerControl::JumpOutData d) { out.jumps.push_back(d); }));
        subs.push_back(Hub::SpawnExplosion.Subscribe([&](glm::vec3 at) { out.explosions.push_back(at); }));
        game.Load();
        Tests::PastTheTutorial();

        App::MenuBot hand(game.GetEngine(), false);  // taps the centred car
        while (!player && game.Frames() < 120) {
            hand.BeforeFrame();
            game.RunFrame();
        }
        if (!player) {
            ADD_FAILURE() << "no run started";
            return out;
        }
        out.rideCar = player->CarController();
        const uint64_t destroyed = Hub::AddDestroyValueCount.FireCount();
        const uint64_t crashCounted = Hub::AddCrashCarValueCount.FireCount();
        const uint64_t sounds = Hub::PlaySoundIndestObst.FireCount();
        Press(game, engine::InputEvent::Type::PointerDown);
        // The car's own handler runs first (it subscribed at creation): a
        // contact is classified here and its outcome read at the next
        // contact or at the end of the frame.
        Contact pending;
        bool hasPending = false;
        bool throwSeen = false;
        size_t explosionsSeen = 0;  // explosions before the current frame's contacts
        auto settle = [&] {
            if (!hasPending) return;
            pending.explosions = out.explosions.size();
            pending.jumps = out.jumps.size();
            if (pending.car) pending.carReturned = !pending.car->IsCommissioned() && !pending.car->GetSceneObject().ActiveSelf();
            if (pending.obstacle) pending.obstacleActive = pending.obstacle->GetSceneObject().ActiveSelf();
            out.contacts.push_back(pending);
            hasPending = false;
        };
        subs.push_back(out.rideCar->_crashTrigger->OnEnter.Subscribe([&](engine::Collider* col) {
            settle();
            // The car has handled the contact already: one that threw the
            // character off leaves it without a rider, and counts; later ones don't.
            if (!col || (!out.rideCar->HasPlayer() && (out.jumps.size() != 1 || throwSeen))) return;
            if (!out.rideCar->HasPlayer()) throwSeen = true;
            using Utility::ComponentLookup;
            Contact c;
            c.explosionsBefore = explosionsSeen;  // the car's handler may have fired this contact's already
            if (ComponentLookup::GetPhysRef<Obstacle::DestructibleObstacle>(*col)) {
                c.kind = Hit::Destructible;
                c.obstacle = ComponentLookup::GetPhysRef<Obstacle::GenericObstacle>(*col);
            } else if (ComponentLookup::GetPhysRef<Obstacle::IndestructibleObstacle>(*col)) {
                c.kind = Hit::Indestructible;
                c.obstacle = ComponentLookup::GetPhysRef<Obstacle::GenericObstacle>(*col);
            } else if (CarController* car = ComponentLookup::GetPhysRef<CarController>(*col); car && car != out.rideCar) {
                c.kind = Hit::TrafficCar;
                c.car = car;
                c.at = car->Position();
            } else {
                return;
            }
            pending = c;
            hasPending = true;
        }));
        while (out.jumps.empty() && game.Frames() < 60 * 60) {
            explosionsSeen = out.explosions.size();
            game.RunFrame();
            settle();
        }
        out.destroyed = Hub::AddDestroyValueCount.FireCount() - destroyed;
        out.crashCounted = Hub::AddCrashCarValueCount.FireCount() - crashCounted;
        out.sounds = Hub::PlaySoundIndestObst.FireCount() - sounds;
        for (int i = 0; i < 10; ++i) game.RunFrame();
        out.rideCarStayed = out.rideCar->IsCommissioned() && !out.rideCar->HasPlayer();
        Press(game, engine::InputEvent::Type::PointerUp);
        while (game.RunsEnded() < 1 && game.Frames() < 60 * 120) game.RunFrame();
        for (auto& s : subs) s.Dispose();
        if (game.RunsEnded() > 0) out.run = game.Report()["runs"][0];
        EXPECT_EQ(game.Report()["log"]["errors"], 0);
    }
    std::filesystem::remove_all(o.dataDir);
    Utility::MaterialBlockLookup::ResetForTests();
    return out;
}

TEST(PlayerCrashScenario, HoldingWithoutSteeringTheSpawnCarCrashesAndEachHitPlaysOutByWhatItHit) {
    int kinds[3] = {0, 0, 0};
    for (const uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const Outcome out = HoldUntilThrownOff(seed);
        ASSERT_FALSE(out.jumps.empty()) << "thrown off within a minute";
        ASSERT_FALSE(out.contacts.empty()) << "by a contact of its crash trigger";
        const PlayerControl::JumpOutData& thrown = out.jumps.front();
        EXPECT_TRUE(thrown.ForcedPushAway);

        uint64_t destroys = 0, hardHits = 0, indestructibles = 0;
        for (size_t i = 0; i < out.contacts.size(); ++i) {
            const Contact& c = out.contacts[i];
            ++kinds[static_cast<int>(c.kind)];
            const bool last = i + 1 == out.contacts.size();
            switch (c.kind) {
                case Hit::Destructible:
                    EXPECT_FALSE(last) << "a destructible obstacle never ends the ride";
                    EXPECT_FALSE(c.obstacleActive) << "broken";
                    ++destroys;
                    break;
                case Hit::Indestructible:
                case Hit::TrafficCar:
                    EXPECT_TRUE(last) << "the character is thrown off at the first hard hit";
                    EXPECT_EQ(c.jumps, 1u);
                    ++hardHits;
                    break;
            }
            if (c.kind == Hit::TrafficCar) {
                EXPECT_TRUE(c.carReturned) << "the traffic car went back to its pool";
                bool exploded = false;
                for (size_t e = c.explosionsBefore; e < c.explosions; ++e)
                    exploded |= glm::distance(out.explosions[e], c.at) < 1.0f;
                EXPECT_TRUE(exploded) << "it exploded where it was";
            }
            if (c.kind == Hit::Indestructible) {
                EXPECT_TRUE(c.obstacleActive) << "it stands";
                ++indestructibles;
            }
        }
        EXPECT_TRUE(out.rideCarStayed) << "the player's car stays where it stopped";
        EXPECT_EQ(out.destroyed, destroys);
        EXPECT_EQ(out.crashCounted, indestructibles) << "only an indestructible obstacle counts as a crash";
        EXPECT_EQ(out.sounds, hardHits);
        ASSERT_TRUE(out.run.is_object()) << "the run ended";
        EXPECT_EQ(out.run["obstacles_destroyed"], destroys);
        EXPECT_EQ(out.run["crashes"], hardHits);
        EXPECT_EQ(out.run["forced_jumps"], 1);
        EXPECT_EQ(out.run["attachments"], 0);
    }
    EXPECT_GT(kinds[static_cast<int>(Hit::TrafficCar)], 0) << "some seed ran into traffic";
    // The middle lane, where the spawn car starts, has few destructible
    // places, and traffic comes first: those are played by the obstacle
    // tests of the player's car.
    EXPECT_GT(kinds[static_cast<int>(Hit::Indestructible)], 0) << "some seed ran into an indestructible obstacle";
}

}  // namespace
