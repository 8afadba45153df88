// The end of a run: the character touching the road, the stop of its body,
// the dust clouds, and the return to the pool on GameOver.
#include <gtest/gtest.h>

#include <vector>

#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "flow/GameManager.h"
#include "flow/Hub.h"
#include "player/CarController.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "road/obstacle/GameOver.h"
#include "support/PlayerTestWorld.h"

namespace {

using PlayerControl::Player;

// Frames of 16 ms: no wait of the cloud routine ends exactly on a frame.
constexpr double kFrame = 0.016;

class PlayerFallTest : public ::testing::Test {
protected:
    // A long game-over delay, so the fall can be watched to its end.
    Tests::PlayerTestWorld w{100.0f};
    Player* p = nullptr;
    Cars::CarController* car = nullptr;

    // Jumps off a car with nothing around and runs until the road is hit.
    void FallToTheRoad() {
        car = w.Car(1, 0, 15);
        p = w.Spawn(car);
        w.Press();
        w.Frames(1, kFrame);
        w.Release();
        ASSERT_GT(w.FramesUntil([&] { return w.log.hitGround > 0; }, 200, kFrame), 0);
    }
};

TEST_F(PlayerFallTest, TouchingTheRoadEndsTheFlightAndBringsTheBodyToRest) {
    Profile::PlayerProfile::SetHold(true);
    FallToTheRoad();
    EXPECT_EQ(w.log.hitGround, 1) << "the ground's contact, not a test call";
    EXPECT_TRUE(p->HasDied());
    EXPECT_EQ(p->HoldCounter(), 0);
    EXPECT_TRUE(p->Stop().IsStopping());
    EXPECT_DOUBLE_EQ(w.log.hitTime, w.engine().GetClock().FixedTime()) << "the hit of this frame's step";
    EXPECT_GT(p->Stop().InitialStopVelocity().z, 15) << "still running forward at the car's speed and more";
    ASSERT_EQ(w.log.clouds.size(), 1u);

    // The body may bounce (each contact restarts the stop); it comes to rest
    // the stop's duration after its last contact.
    ASSERT_GT(w.FramesUntil([&] { return !p->Stop().IsStopping(); }, 600, kFrame), 0);
    const double took = w.engine().GetClock().FixedTime() - w.log.hitTime;
    EXPECT_GE(took, p->_rigidbodyAnimStopDuration - 1e-6);
    EXPECT_LT(took, p->_rigidbodyAnimStopDuration + 0.02 + 1e-6);
    EXPECT_TRUE(p->Rigibody()->IsKinematic());
    EXPECT_GE(p->GetTransform().Position().y, PlayerControl::FallGuard::kMinHeight);
    w.Frames(60, kFrame);
    EXPECT_EQ(w.log.clouds.size(), 4u * static_cast<size_t>(w.log.hitGround)) << "four clouds per contact";
}

// The contact is announced by hand here, with the character off the road
// and without gravity, so no further contact of its own interferes.
class PlayerStopTest : public PlayerFallTest {
protected:
    void Airborne(const glm::vec3& velocity) {
        car = w.Car(1, 0, 15);
        p = w.Spawn(car);
        w.Press();
        w.Frames(1, kFrame);
        w.Release();
        w.Frames(2, kFrame);
        p->GetTransform().SetPosition({0, 30, 10});
        p->Rigibody()->SetUseGravity(false);
        p->Rigibody()->SetVelocity(velocity);
    }
};

TEST(PlayerStop, TheVelocityFallsInAStraightLineToRestOverTheStopDurationAndAPauseDoesNotLengthenIt) {
    for (const bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "paused for 0.64 s halfway" : "not paused");
        Tests::PlayerTestWorld world{100.0f};
        Player* p = world.Spawn(world.Car(1, 0, 15));
        world.Press();
        world.Frames(1, kFrame);
        world.Release();
        world.Frames(2, kFrame);
        p->GetTransform().SetPosition({0, 30, 10});
        p->Rigibody()->SetUseGravity(false);
        const glm::vec3 v0{2, -4, 20};
        p->Rigibody()->SetVelocity(v0);
        GM::Hub::PlayerHitGround.Fire();
        const double start = world.log.hitTime;
        EXPECT_EQ(p->Stop().InitialStopVelocity(), v0);
        auto& clock = world.engine().GetClock();

        world.FramesUntil([&] { return clock.FixedTime() - start >= 1.0; }, 200, kFrame);
        const float t = static_cast<float>((clock.FixedTime() - start) / p->_rigidbodyAnimStopDuration);
        const glm::vec3 v = p->Rigibody()->Velocity();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], v0[i] * (1 - t), 1e-4) << "axis " << i;
        EXPECT_FALSE(p->Rigibody()->IsKinematic());

        if (pause) {
            UpdateSys::UpdateSystem::SetIsPaused(true);
            world.Frames(40, kFrame);
            EXPECT_EQ(p->Rigibody()->Velocity(), v) << "nothing moves while paused";
            UpdateSys::UpdateSystem::SetIsPaused(false);
        }
        ASSERT_GT(world.FramesUntil([&] { return !p->Stop().IsStopping(); }, 200, kFrame), 0);
        const double took = clock.FixedTime() - start;
        EXPECT_GE(took, p->_rigidbodyAnimStopDuration - 1e-6);
        EXPECT_LT(took, p->_rigidbodyAnimStopDuration + 0.02 + 1e-6);
        EXPECT_TRUE(p->Rigibody()->IsKinematic());
        EXPECT_EQ(world.log.hitGround, 1);
    }
}

TEST_F(PlayerStopTest, FourDustCloudsRiseAtNoughtAndPointThreeAndTwoAtPointFiveNineGameSeconds) {
    Airborne({0, 0, 5});
    const uint64_t hitFrame = w.engine().GetClock().FrameCount();
    GM::Hub::PlayerHitGround.Fire();
    std::vector<glm::vec3> at{p->GetTransform().Position()};  // the character after each frame
    for (int i = 0; i < 60; ++i) {
        w.Frames(1, kFrame);
        at.push_back(p->GetTransform().Position());
    }
    ASSERT_EQ(w.log.clouds.size(), 4u);
    // Each wait counts the frame it starts in, so a cloud comes in the frame
    // that covers 0.3, then 0.59 s after the start of the contact's frame:
    // with 16 ms frames, 18 and 36 frames on.
    const uint64_t expected[] = {hitFrame, hitFrame + 18, hitFrame + 36, hitFrame + 36};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.log.cloudFrames[i], expected[i]);
        EXPECT_EQ(w.log.clouds[i], at[static_cast<size_t>(w.log.cloudFrames[i] - hitFrame)])
            << "at the character in that frame";
    }
    EXPECT_NE(w.log.clouds[0].z, w.log.clouds[1].z) << "it slides on while stopping";
}

TEST_F(PlayerStopTest, ABounceRestartsTheStopAndRaisesASecondSetOfClouds) {
    Airborne({0, 0, 10});
    GM::Hub::PlayerHitGround.Fire();
    const double firstStart = w.log.hitTime;
    w.Frames(10, kFrame);
    p->Rigibody()->SetVelocity({0, 2, 7});
    GM::Hub::PlayerHitGround.Fire();  // the ground's next contact
    EXPECT_GT(w.log.hitTime, firstStart);
    EXPECT_EQ(p->Stop().InitialStopVelocity(), glm::vec3(0, 2, 7));
    w.Frames(60, kFrame);
    EXPECT_EQ(w.log.clouds.size(), 8u);
    ASSERT_GT(w.FramesUntil([&] { return !p->Stop().IsStopping(); }, 200, kFrame), 0);
    EXPECT_GE(w.engine().GetClock().FixedTime() - w.log.hitTime, p->_rigidbodyAnimStopDuration - 1e-6);
}

TEST_F(PlayerFallTest, ACharacterHeldUpByTheFloorWithNoContactReportedStillEndsTheRun) {
    GM::GameManager::GameOverDelay = 0.5f;  // this fixture's runs otherwise end only much later
    car = w.Car(1, 0, 15);
    p = w.Spawn(car);
    // The physics misses the road contact (as when a fast body passes through
    // the ground between two steps).
    w.engine().Physics().IgnoreCollision(*p->_mainCollider, *w.groundBox);
    w.Press();
    w.Frames(1, kFrame);
    w.Release();
    ASSERT_GT(w.FramesUntil([&] { return p->GetTransform().Position().y <= PlayerControl::FallGuard::kMinHeight + 1e-4f; }, 300, kFrame), 0);
    EXPECT_EQ(w.log.hitGround, 0);
    const int frames = w.FramesUntil([&] { return w.log.hitGround > 0; }, 120, kFrame);
    ASSERT_GT(frames, 0) << "the ground below hears of the contact";
    EXPECT_LE(frames, 2 * PlayerControl::FallGuard::kFloorStepsBeforeContact);
    EXPECT_TRUE(Obstacle::GameOver::RunEnding());
    EXPECT_GT(w.FramesUntil([&] { return w.log.gameOver > 0; }, 60, kFrame), 0) << "and the run ends";
    EXPECT_EQ(w.log.hitGround, 1) << "once: the countdown under way, the floor reports nothing more";
}

TEST_F(PlayerFallTest, ACharacterStrandedAtRestAboveTheRoadEndsItsRunAfterThreeSeconds) {
    GM::GameManager::GameOverDelay = 0.5f;
    // A roof it is not attached to: a plain box standing on the road.
    auto& roof = w.Scene().CreateObject("Roof");
    roof.GetTransform().SetPosition({0, 1.25f, 60});
    roof.AddComponent<engine::BoxCollider>()->SetSize({3, 2.5f, 6});
    p = Pooling::PoolingExt::Pool<Player>(&w.PlayerTemplate(), glm::vec3(0, 4.0f, 60));
    ASSERT_GT(w.FramesUntil([&] { return p->Rigibody()->Velocity().y > -0.01f && p->GetTransform().Position().y > 2.5f; }, 120,
                            kFrame), 0);
    w.Frames(60, kFrame);
    EXPECT_EQ(w.log.hitGround, 0) << "a short rest is no end";
    const int frames = w.FramesUntil([&] { return w.log.hitGround > 0; }, 400, kFrame);
    ASSERT_GT(frames, 0) << "the ground below hears of it";
    EXPECT_GT(w.FramesUntil([&] { return w.log.gameOver > 0; }, 60, kFrame), 0) << "and the run ends";
}

TEST_F(PlayerFallTest, GameOverReturnsACommissionedCharacterToItsPoolAndOnlyMarksAPooledOne) {
    FallToTheRoad();
    p->flag = false;
    GM::Hub::GameOver.Fire();
    EXPECT_TRUE(p->HasDied());
    EXPECT_TRUE(p->flag);
    EXPECT_FALSE(p->IsCommissioned());
    EXPECT_FALSE(p->GetSceneObject().ActiveSelf());
    const auto inUse = [] {
        for (const auto& s : Pooling::PoolingExt::Stats())
            if (s.Template == "Player") return static_cast<int>(s.InUse);
        return -1;
    };
    EXPECT_EQ(inUse(), 0);

    // Already pooled: the second GameOver changes nothing but the flags.
    p->flag = false;
    engine::LogCapture log;
    GM::Hub::GameOver.Fire();
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(inUse(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);

    // The next run takes it again, alive.
    Player* again = Pooling::PoolingExt::Pool<Player>(&w.PlayerTemplate(), glm::vec3(0, 2, 0));
    EXPECT_EQ(again, p);
    EXPECT_FALSE(again->HasDied());
    EXPECT_FALSE(again->Stop().IsStopping());
}

TEST_F(PlayerFallTest, ACharacterTakenOffItsCarByThePoolNoLongerJumpsOnARelease) {
    car = w.Car(1, 0, 15);
    p = w.Spawn(car);
    w.Frames(2, kFrame);
    p->Decommission(false);  // the spawn point replaces the character
    EXPECT_FALSE(p->AttachedToCar);
    EXPECT_FALSE(car->HasPlayer());
    w.Press();
    w.Frames(1, kFrame);
    w.Release();
    w.Frames(1, kFrame);
    EXPECT_TRUE(w.log.jumps.empty());
}

}  // namespace
