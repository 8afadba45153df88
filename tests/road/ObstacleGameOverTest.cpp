/*
 * Follows a character's contact with the road to the two signals it causes: the hit, announced at
 * once, and the game over, which comes once after a delay. The fixture subscribes a Recorder to
 * both, and most tests hand a made-up collision to OnCollisionEnter and then run frames of 1/60 s.
 * Several grounds share one countdown, so a contact on the next segment joins the running one and
 * can finish it. The last test lets the physics produce the contact instead.
 */
#include <gtest/gtest.h>

#include "core/physics/PhysicsSimulator.h"
#include "core/update/UpdateSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "flow/GameManager.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "road/obstacle/GameOver.h"
#include "support/TestWorld.h"

namespace {

using GM::Hub;

// Counts the two signals and records the scaled game time of each firing.
struct Recorder {
    int hits = 0, overs = 0;
    // -1 stands for not fired yet, a time the game clock does not show.
    double lastHit = -1, lastOver = -1;
};

class GameOverTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    Obstacle::GameOver* ground = nullptr;
    engine::BoxCollider* groundBox = nullptr;
    engine::SceneObject* player = nullptr;
    engine::BoxCollider* playerBox = nullptr;
    Recorder rec;
    // The delay is a static shared with other tests, so its value is kept here and put back in
    // TearDown.
    float savedDelay = GM::GameManager::GameOverDelay;

    void SetUp() override {
        // Fixed so that the frame counts below hold whatever the game uses: 1.4 s is 84 frames at
        // normal speed, and 90 frames are enough to see it pass.
        GM::GameManager::GameOverDelay = 1.4f;
        auto& g = world.Scene().CreateObject("GroundCollider");
        g.SetLayer(9);
        // Centred at y -1 with a height of 2, the box has its top at 0, the road surface, and
        // covers z 0..100.
        g.GetTransform().SetPosition({0, -1, 50});
        groundBox = g.AddComponent<engine::BoxCollider>();
        groundBox->SetSize({72, 2, 100});
        ground = g.AddComponent<Obstacle::GameOver>();
        player = &world.Scene().CreateObject("Player");
        player->SetTag("Player");
        playerBox = player->AddComponent<engine::BoxCollider>();
        auto& listener = world.Scene().CreateObject("Listener");
        // The signals are static and the lambdas capture this fixture, so the subscriptions are
        // tied to the listener object and end with it.
        Hub::PlayerHitGround.Subscribe([this] {
            ++rec.hits;
            rec.lastHit = world.engine.GetClock().Time();
        }).AddTo(listener);
        Hub::GameOver.Subscribe([this] {
            ++rec.overs;
            rec.lastOver = world.engine.GetClock().Time();
        }).AddTo(listener);
    }
    void TearDown() override {
        GM::GameManager::GameOverDelay = savedDelay;
        world.engine.GetClock().SetTimeScale(1);
    }

    // Hands the ground a contact as the physics would, without simulating one. No rigidbody is
    // given, so the collider's own object is the one judged by its tag.
    void Touch(engine::Collider& other) {
        engine::Collision c;
        c.collider = &other;
        c.thisCollider = groundBox;
        ground->OnCollisionEnter(c);
    }
};

TEST_F(GameOverTest, ThePlayerTouchingTheRoadAnnouncesTheHitAtOnceAndTheGameOverAfterTheDelayInScaledTime) {
    world.engine.GetClock().SetTimeScale(0.5f);  // game time runs at half speed
    world.Frames(3);
    // Set so that the touch can be seen to clear it.
    Profile::PlayerProfile::SetHold(true);
    const double t0 = world.engine.GetClock().Time();
    Touch(*playerBox);
    EXPECT_EQ(rec.hits, 1);
    EXPECT_DOUBLE_EQ(rec.lastHit, t0);
    EXPECT_FALSE(Profile::PlayerProfile::Hold());
    EXPECT_EQ(rec.overs, 0);
    int frames = 0;
    // The limit makes a game over that never comes fail the check below instead of hanging the
    // test.
    while (rec.overs == 0 && frames < 1000) {
        world.Frames(1);
        ++frames;
    }
    ASSERT_EQ(rec.overs, 1);
    // 1.4 s of game time at half speed: 168 frames of 1/60 s, give or take one for rounding.
    EXPECT_NEAR(frames, 168, 1);
    // A frame adds 1/120 s of game time at half speed, so the signal may come up to one such step
    // late. The next check allows it to be early by rounding only.
    EXPECT_NEAR(rec.lastOver - t0, 1.4, 1.0 / 120 + 1e-6);
    EXPECT_GE(rec.lastOver - t0, 1.4 - 1e-4);
    world.Frames(200);
    EXPECT_EQ(rec.overs, 1) << "fired once";
    EXPECT_FALSE(ground->IsCountingDown());
}

// A sliding character touches the road again and again, on its segment's
// ground and the next one's: each touch is announced, but the run ends once,
// the delay after the first; the next run's first touch counts afresh.
TEST_F(GameOverTest, FurtherContactsAnnounceTheHitButGameOverComesOnceTheDelayAfterTheFirst) {
    // A second ground, standing for the next road segment, with its own component but the same
    // countdown.
    auto& next = world.Scene().CreateObject("NextSegmentGround");
    auto* nextBox = next.AddComponent<engine::BoxCollider>();
    auto* nextGround = next.AddComponent<Obstacle::GameOver>();
    auto touchNext = [&] {
        engine::Collision c;
        c.collider = playerBox;
        c.thisCollider = nextBox;
        nextGround->OnCollisionEnter(c);
    };

    const double t0 = world.engine.GetClock().Time();
    Touch(*playerBox);
    world.Frames(30);
    Touch(*playerBox);
    world.Frames(30);
    touchNext();
    EXPECT_EQ(rec.hits, 3) << "every contact is announced";
    // 60 frames have passed since the first contact, so 1.4 - 1.0 = 0.4 s are left, also when
    // asked of the ground touched last.
    EXPECT_NEAR(nextGround->Delay(), 0.4f, 1e-4) << "the countdown of the first contact";
    world.Frames(30);  // 1.5 s after the first contact
    ASSERT_EQ(rec.overs, 1);
    EXPECT_NEAR(rec.lastOver - t0, 1.4, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(Obstacle::GameOver::RunEnding());
    // Long enough to expose a countdown started by a later touch: one from the third contact, at
    // 1.0 s, would fire at 2.4 s, and this runs to 3.5 s.
    world.Frames(120);
    EXPECT_EQ(rec.overs, 1);
    EXPECT_FALSE(ground->IsCountingDown());
    EXPECT_FALSE(nextGround->IsCountingDown());

    // The next run.
    const double t1 = world.engine.GetClock().Time();
    // The new run starts on the other ground, which shows that the first ground's finished
    // countdown leaves nothing behind.
    touchNext();
    EXPECT_TRUE(Obstacle::GameOver::RunEnding());
    world.Frames(90);
    ASSERT_EQ(rec.overs, 2);
    EXPECT_NEAR(rec.lastOver - t1, 1.4, 1.0 / 60 + 1e-6);
}

TEST_F(GameOverTest, TheCountdownRunsOnWhileTheUpdateLoopIsPaused) {
    UpdateSys::UpdateSystem::SetIsPaused(true);
    Touch(*playerBox);
    world.Frames(90);  // 1.5 s
    // The pause flag is static, so it is cleared before the check and does not reach the next
    // test.
    UpdateSys::UpdateSystem::SetIsPaused(false);
    EXPECT_EQ(rec.overs, 1);
}

TEST_F(GameOverTest, OnlyTheObjectTaggedPlayerCounts) {
    auto& car = world.Scene().CreateObject("Car");
    Touch(*car.AddComponent<engine::BoxCollider>());
    // 2 s, longer than the delay, so a countdown started by the car would have shown.
    world.Frames(120);
    EXPECT_EQ(rec.hits, 0);
    EXPECT_EQ(rec.overs, 0);
    // A collider on a child of the character counts through its body's object.
    auto& hand = world.Scene().CreateObject("Hand", &player->GetTransform());
    engine::Collision c;
    c.collider = hand.AddComponent<engine::BoxCollider>();
    // The hand has no tag of its own; the contact counts because the body it names belongs to the
    // tagged player.
    c.rigidbody = player->AddComponent<engine::Rigidbody>();
    ground->OnCollisionEnter(c);
    EXPECT_EQ(rec.hits, 1);
}

TEST_F(GameOverTest, DisabledTheGroundStopsCountingAndTheNextContactCountsAfresh) {
    Touch(*playerBox);
    // This is the sole ground in contact, so disabling it leaves nobody to carry the countdown on
    // and the run is no longer ending.
    ground->SetEnabled(false);
    world.Frames(120);
    EXPECT_EQ(rec.overs, 0);
    EXPECT_FALSE(Obstacle::GameOver::RunEnding());
    ground->SetEnabled(true);
    // Measured from the second contact: the time counted before the ground was disabled must not
    // shorten the new delay.
    const double t1 = world.engine.GetClock().Time();
    Touch(*playerBox);
    world.Frames(90);
    ASSERT_EQ(rec.overs, 1);
    EXPECT_NEAR(rec.lastOver - t1, 1.4, 1.0 / 60 + 1e-6);
}

// The character slides from the segment it first touched onto the next one,
// and the first is recycled behind it: the next ground ends the run on time.
TEST_F(GameOverTest, TheFirstGroundRecycledWhileCountingLeavesTheCountdownToTheNextOne) {
    auto& next = world.Scene().CreateObject("NextSegmentGround");
    auto* nextBox = next.AddComponent<engine::BoxCollider>();
    auto* nextGround = next.AddComponent<Obstacle::GameOver>();
    const double t0 = world.engine.GetClock().Time();
    Touch(*playerBox);
    world.Frames(30);
    engine::Collision c;
    c.collider = playerBox;
    c.thisCollider = nextBox;
    nextGround->OnCollisionEnter(c);
    world.Frames(10);
    ground->GetSceneObject().SetActive(false);
    // Ends 100 frames, about 1.67 s, after the first contact. A countdown restarted at the second
    // contact would fire at 0.5 + 1.4 = 1.9 s and be missed here.
    world.Frames(60);
    ASSERT_EQ(rec.overs, 1);
    EXPECT_NEAR(rec.lastOver - t0, 1.4, 1.0 / 60 + 1e-6);
    // Runs on past 1.9 s, so a second game over from the next ground's own contact would be seen.
    world.Frames(60);
    EXPECT_EQ(rec.overs, 1);
}

TEST_F(GameOverTest, ACharacterFallingOntoTheGroundColliderWithTheGamesLayersEndsTheRun) {
    // Brings in the real layer matrix, in which the player's layer 8 and the ground's layer 9
    // collide.
    world.engine.Physics().ApplySettings(world.engine.Assets().Load<engine::PhysicsSettings>("physics/PhysicsSettings"));
    // Steps the physics during the frames; the other tests do without it because they make their
    // contacts by hand.
    world.Scene().CreateObject("PhysicsSimulator").AddComponent<GM::PhysicsSimulator>();
    player->SetLayer(8);
    player->GetTransform().SetPosition({2, 3, 40});
    player->AddComponent<engine::Rigidbody>();
    world.Frames(60);
    EXPECT_EQ(rec.hits, 1);
    // The landing came within the first 60 frames, so by now at least 1.5 s have passed since it,
    // more than the delay.
    world.Frames(90);
    EXPECT_EQ(rec.overs, 1);
    // A hit alone would also be reported by a body that sinks through, so the height is checked at
    // the end as well.
    EXPECT_GT(player->GetTransform().Position().y, 0.3f) << "the ground carries the character";
}

}  // namespace
