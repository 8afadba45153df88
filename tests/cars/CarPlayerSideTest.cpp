// The car the character rides: taking the character on, steering from its
// joystick, crashes into obstacles and cars, and the jump off. Real cars,
// obstacles and character from content, on the game's physics layers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/pooling/PoolingExt.h"
#include "engine/Engine.h"
#include "engine/content/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "flow/Hub.h"
#include "cars/CarConductData.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "road/CarLink.h"
#include "road/LaneHolder.h"
#include "road/RoadLane.h"
#include "road/obstacle/GenericObstacle.h"
#include "support/PlayerTestWorld.h"
#include "cars/CarLook.h"
#include "cars/CarMotion.h"
#include "cars/CarRide.h"
#include "cars/TrafficCrashLog.h"
#include "road/ChainCheck.h"
#include "road/TrafficDriver.h"

namespace {

using Cars::CarController;
using GM::Hub;
using PlayerControl::Player;

// The first test counts on this model being locked: its "NewCarLabel" must be showing before the
// character gets on. Tests that need an unlocked car call UnlockCar("sedan") and use the default
// template.
constexpr const char* kTaxi = "cars/templates/Taxi";

// A missing object counts as inactive, so a false result alone does not prove that the child
// exists; only a true one does.
bool Active(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
engine::SceneObject* Child(const CarController* car, const std::string& name) {
    engine::Transform* t = car->GetTransform().Find(name);
    return t ? &t->GetSceneObject() : nullptr;
}

// Fire counts of the signals a crash may fire, taken when it is made.
struct Counts {
    // The default initializers read the signals at construction, so declaring `const Counts
    // before;` is the whole snapshot. Tests compare two snapshots, never absolute totals, because
    // the signals are static and may have fired earlier.
    uint64_t destroy = Hub::AddDestroyValueCount.FireCount();
    uint64_t crashCar = Hub::AddCrashCarValueCount.FireCount();
    uint64_t sound = Hub::PlaySoundIndestObst.FireCount();
    uint64_t explosions = Hub::SpawnExplosion.FireCount();
    int64_t traffic = Cars::TrafficCrashLog::Count();
};

class CarPlayerSideTest : public ::testing::Test {
protected:
    Tests::PlayerTestWorld w;
    // Declared after the world because it is created in that world's scene, and members are
    // initialized in declaration order. Tests tie their signal subscriptions to it through AddTo
    // instead of disposing of each one.
    engine::SceneObject& listener = w.Scene().CreateObject("Listener");

    // The character on the car, holding the touch from the next frame on.
    Player* Ride(CarController* car) {
        Player* p = w.Spawn(car);
        w.Press();
        w.Frames(1);
        // An ASSERT cannot be used here: on failure it returns without a value, which does not
        // compile in a function returning Player*. A failed check is therefore recorded and the
        // test goes on.
        EXPECT_TRUE(p->TapHeld());
        return p;
    }
    // Puts the obstacle at the car's own x, at road height 0 and `ahead` units beyond its current
    // z. The car has already moved during Ride, so the distance counts from where it is now, not
    // from where it was created.
    Obstacle::GenericObstacle* PlaceObstacle(const char* tpl, const CarController* inFrontOf, float ahead) {
        const glm::vec3 at(inFrontOf->Position().x, 0, inFrontOf->Position().z + ahead);
        return Pooling::PoolingExt::Pool<Obstacle::GenericObstacle>(&w.engine().Assets().Load<engine::Template>(tpl), at);
    }
};

TEST_F(CarPlayerSideTest, AttachingTakesTheCarOutOfTrafficAndFiresItsSignalsBeforeTheCharactersCompletion) {
    CarController* behind = w.Car(1, 0, 0);
    CarController* car = w.Car(1, 20, 10, kTaxi);
    // The chain link has to exist first, otherwise the later check that the car behind has no next
    // car would pass without the attachment doing anything. The cast gives both sides of the
    // comparison the same pointer type.
    ASSERT_EQ(Levels::TrafficDriver::HolderOf(*behind)->Next(), static_cast<Levels::ILinkable*>(Levels::TrafficDriver::HolderOf(*car)->ActiveLink()));
    ASSERT_TRUE(Active(Child(car, "NewCarLabel"))) << "the taxi is locked";
    // Switched on by hand so that the check after the spawn shows that attaching turns it off.
    car->Look().Highlight();

    std::vector<std::string> order;
    car->PlayerAttached.Subscribe([&] { order.push_back("PlayerAttached"); }).AddTo(listener);
    Hub::AddAttachValueCount.Subscribe([&] { order.push_back("AddAttachValueCount"); }).AddTo(listener);
    Hub::CarID.Subscribe([&](const std::string& id) { order.push_back("CarID " + id); }).AddTo(listener);
    Hub::AttachmentComplete.Subscribe([&](const Data::CarData*) { order.push_back("AttachmentComplete"); }).AddTo(listener);

    Player* p = w.Spawn(car);
    // Comparing the whole list checks the order and also that each of the four signals fired
    // exactly once.
    EXPECT_EQ(order, (std::vector<std::string>{"PlayerAttached", "AddAttachValueCount", "CarID taxi", "AttachmentComplete"}));
    EXPECT_TRUE(car->HasPlayer());
    EXPECT_TRUE(car->AttachedPlayerPreviously);
    EXPECT_EQ(car->Ride().Rider(), p);
    EXPECT_FALSE(car->Look().IsHighlighted());
    EXPECT_FALSE(Active(Child(car, "NewCarLabel")));
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), nullptr);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*behind)->Next(), nullptr) << "traffic no longer queues behind the player's car";

    // The lane is ignored from now on: the car drives straight on, not toward
    // the lane's x (once the steal's skid, which bends its path, is stopped).
    car->SetSkidding(false);
    // Moves the car 1.5 units beside its lane. If it still steered for the lane, x would drift
    // back by more than the 0.05 allowed below.
    car->GetTransform().SetPosition(car->Position() + glm::vec3(1.5f, 0, 0));
    const float x = car->Position().x;
    w.Steps(20);
    // The sideways part is exactly 0 because nothing was pressed, so the joystick gives no input.
    // The forward part is the car's own speed of 10 times the rider's multiplier.
    EXPECT_EQ(car->Motion().DesiredDirection(), glm::vec3(0, 0, 10 * p->SpeedCarWithPlayer()));
    EXPECT_NEAR(car->Position().x, x, 0.05f);
    EXPECT_GT(car->Position().z, 20 + 5);
}

TEST_F(CarPlayerSideTest, TheWarningCountdownIsTheConductsWarningTimePlusTheStealTimeOfALockedModel) {
    // Only the sedan is unlocked; the taxi has to stay locked for its row to include the extra 5
    // seconds.
    Profile::PlayerProfile::UnlockCar("sedan");
    struct Row {
        const char* tpl;
        bool dropConduct;
        float expected;
    };
    const Row rows[] = {
        {Tests::kSedan, false, 6},                                        // unlocked: the conduct's 6
        {kTaxi, false, 6 + 5},                                            // locked: plus its steal time
        {Tests::kSedan, true, std::numeric_limits<float>::infinity()},  // no conduct: nothing to warn of
    };
    float z = 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tpl);
        // Each car stands 30 units beyond the one before, at z 50, 80 and 110, so the rows do not
        // get in each other's way.
        CarController* car = w.Car(1, z += 30, 10, row.tpl);
        // Has to come before AttachPlayer, after which the countdown is read.
        if (row.dropConduct) car->_carConductData = nullptr;
        // Attaching works without a character. That lets the test drive the countdown by calling
        // DoObstacleLogic itself, with no ride going on.
        car->Ride().AttachPlayer(nullptr);
        EXPECT_FLOAT_EQ(car->Ride().WarningTimes(), row.expected);
        engine::SceneObject* sign = Child(car, "Warning");
        if (row.dropConduct) {
            // Infinity less any finite time is still infinity, so even a million seconds never
            // brings the countdown under the 2 seconds at which the sign appears.
            car->Ride().DoObstacleLogic(1e6f);
            EXPECT_FALSE(Active(sign));
            continue;
        }
        // For the unlocked sedan this takes 4 from 6 and leaves exactly 2, which is not yet under
        // the limit; the next 0.01 leaves 1.99 and shows the sign. The locked taxi goes from 11 to
        // 2 in the same way.
        car->Ride().DoObstacleLogic(row.expected - 2.0f);
        EXPECT_FALSE(Active(sign)) << "2 s left";
        car->Ride().DoObstacleLogic(0.01f);
        EXPECT_TRUE(Active(sign)) << "less than 2 s left";
        // A negative step puts 100 seconds back on the countdown, far above the limit, and the
        // sign must still not be hidden again.
        car->Ride().DoObstacleLogic(-100.0f);
        EXPECT_TRUE(Active(sign)) << "shown until the car returns to its pool";
        car->Decommission(false);
        // Reads the sign's own flag. ActiveInHierarchy would also be false if just the car above
        // it were inactive, which would not show that the sign itself was reset for the next use.
        EXPECT_FALSE(sign->ActiveSelf());
    }
}

TEST_F(CarPlayerSideTest, EachPhysicsStepSteersFromTheRidersJoystickAndClearsTheHoldHint) {
    Profile::PlayerProfile::UnlockCar("sedan");
    CarController* car = w.Car(1, 20, 10);
    Player* p = Ride(car);
    engine::InputEvent drag;
    drag.type = engine::InputEvent::Type::PointerMove;
    drag.position = {270 - 60, 700};  // half of the joystick's range to the left
    w.engine().GetInput().Queue(drag);
    // The queued drag is only handled when a frame runs, so the joystick value is read after it.
    w.Frames(1);
    ASSERT_FLOAT_EQ(p->HorizontalInput(), -0.5f);

    // Set after the frame and right before a single physics step, so that this step is what clears
    // it.
    Profile::PlayerProfile::SetHold(true);
    w.Steps(1);
    // Only the forward part takes the rider's multiplier. Sideways it is the input times the plain
    // speed: -0.5 * 10 = -5.
    EXPECT_EQ(car->Motion().DesiredDirection(), glm::vec3(-0.5f * 10, 0, 10 * p->SpeedCarWithPlayer()));
    EXPECT_FALSE(Profile::PlayerProfile::Hold());
    const float x = car->Position().x;
    w.Steps(30);
    EXPECT_LT(car->Position().x, x - 1) << "the car goes left";
}

// The player's car running into an obstacle placed straight ahead of it.
struct ObstacleCase {
    const char* tpl;
    bool breaks;  // destructible: broken, the ride goes on
};

// GoogleTest finds this by argument-dependent lookup and prints the template path for a failing
// case; without it the struct would be shown as raw bytes.
void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.tpl; }

// WithParamInterface adds the parameter to the existing fixture, so its world and helpers are
// shared with the plain tests.
class CarPlayerSideObstacleTest : public CarPlayerSideTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(CarPlayerSideObstacleTest, RunningIntoAnObstacle) {
    const ObstacleCase& c = GetParam();
    Profile::PlayerProfile::UnlockCar("sedan");
    CarController* car = w.Car(1, 20, 10);
    Player* p = Ride(car);
    Obstacle::GenericObstacle* obstacle = PlaceObstacle(c.tpl, car, 12);
    ASSERT_NE(obstacle, nullptr);
    // Taken after the obstacle is placed and right before the drive, so nothing from the setup is
    // counted.
    const Counts before;
    const size_t jumps = w.log.jumps.size();

    // Either outcome ends the wait, a broken obstacle or a jump, so a wrong outcome fails on the
    // checks below rather than by running out of frames.
    const int frames = w.FramesUntil(
        [&] { return Hub::AddDestroyValueCount.FireCount() > before.destroy || w.log.jumps.size() > jumps; }, 120);
    ASSERT_GT(frames, 0) << "the car reached the obstacle";
    // Leaves time for a repeated report of the same contact: the checks want exactly one more, so
    // a second break, crash or jump would show.
    w.Frames(30);
    const Counts after;
    if (c.breaks) {
        EXPECT_EQ(after.destroy, before.destroy + 1);
        EXPECT_FALSE(obstacle->GetSceneObject().ActiveSelf()) << "hidden: broken";
        EXPECT_EQ(after.crashCar, before.crashCar);
        EXPECT_EQ(after.sound, before.sound);
        EXPECT_EQ(w.log.jumps.size(), jumps);
        EXPECT_TRUE(p->AttachedToCar);
        EXPECT_TRUE(car->HasPlayer());
        w.Frames(30);
        // Compares the rear edge of the car with the obstacle's centre, so the whole car has to be
        // past it and not just its front.
        EXPECT_GT(car->CarBounds().Min().z, obstacle->Position().z + 1) << "the ride went on through it";
    } else {
        EXPECT_EQ(after.crashCar, before.crashCar + 1);
        EXPECT_EQ(after.destroy, before.destroy);
        EXPECT_EQ(after.sound, before.sound + 1);
        ASSERT_EQ(w.log.jumps.size(), jumps + 1);
        EXPECT_TRUE(w.log.jumps.back().ForcedPushAway);
        EXPECT_FALSE(p->AttachedToCar);
        EXPECT_FALSE(p->TapHeld()) << "the held touch is let go";
        EXPECT_FALSE(car->HasPlayer());
        EXPECT_TRUE(obstacle->GetSceneObject().ActiveSelf());
        EXPECT_TRUE(car->IsCommissioned()) << "a used car stays where it is";
    }
    EXPECT_EQ(after.explosions, before.explosions);
}

// Test names come from `breaks` alone and must be unique within the suite, so a third case needs a
// different naming function.
INSTANTIATE_TEST_SUITE_P(CarObstacles, CarPlayerSideObstacleTest,
                         ::testing::Values(ObstacleCase{"obstacles/templates/Crate", true},
                                           ObstacleCase{"obstacles/templates/JerseyBarrier", false}),
                         [](const auto& info) { return info.param.breaks ? "Destructible" : "Indestructible"; });

// A world per case: the first touch throws the character off.
TEST(CarPlayerSideTrafficTest, ATrafficCarTouchedByThePlayersCarReturnsToItsPoolExplodingOnlyWhenSeen) {
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible" : "unseen");
        Tests::PlayerTestWorld world;
        Profile::PlayerProfile::UnlockCar("sedan");
        CarController* car = world.Car(1, 20, 10);
        CarController* traffic = world.Car(1, 40, 0);
        // Visibility is set by hand because it is what decides whether the crash spawns an
        // explosion.
        for (engine::Renderer* r : traffic->_highlightRenderers) r->SetIsVisible(visible);
        Player* p = world.Spawn(car);
        world.Press();
        world.Steps(3);
        ASSERT_TRUE(traffic->IsCommissioned()) << "contacts with its own colliders are ignored";
        const Counts before;
        std::vector<glm::vec3> explosions;
        // The callback holds a reference to a vector local to this iteration while the signal is
        // static, so the subscription is disposed of before the vector goes out of scope.
        auto sub = Hub::SpawnExplosion.Subscribe([&](glm::vec3 at) { explosions.push_back(at); });
        // Remembered before the crash, since the car is back in its pool by the time the explosion
        // is compared. Its speed is 0, so it is still here when hit.
        const glm::vec3 trafficAt = traffic->Position();

        ASSERT_GT(world.FramesUntil([&] { return !traffic->IsCommissioned(); }, 120), 0);
        world.Frames(5);
        sub.Dispose();
        const Counts after;
        if (visible) {
            ASSERT_EQ(explosions.size(), 1u);
            EXPECT_LT(glm::distance(explosions[0], trafficAt), 0.1f) << "at the traffic car";
        } else {
            EXPECT_TRUE(explosions.empty());
        }
        EXPECT_FALSE(traffic->GetSceneObject().ActiveSelf());
        ASSERT_FALSE(world.log.jumps.empty());
        EXPECT_TRUE(world.log.jumps.back().ForcedPushAway) << "the character is thrown off";
        EXPECT_FALSE(p->AttachedToCar);
        EXPECT_EQ(after.sound, before.sound + 1);
        EXPECT_EQ(after.crashCar, before.crashCar) << "not an indestructible obstacle";
        EXPECT_TRUE(car->IsCommissioned()) << "the player's car only stops";
        EXPECT_EQ(Cars::TrafficCrashLog::Count(), before.traffic) << "the player's crash, not traffic's";
    }
}

// One contact between the player's car and a traffic car is reported by both
// crash triggers, in either order. When the player's car reports first, the
// character is thrown off before the traffic car reports: that is still the
// player's crash, never a crash between two cars nobody rides.
TEST(CarPlayerSideTrafficTest, ThePlayersOwnCrashIsNotCountedAsTrafficWhicheverTriggerReportsFirst) {
    for (const bool playersCarFirst : {true, false}) {
        SCOPED_TRACE(playersCarFirst ? "player's car reports first" : "traffic car reports first");
        Tests::PlayerTestWorld world;
        Profile::PlayerProfile::UnlockCar("sedan");
        CarController* car = world.Car(1, 20, 10);
        // Placed 40 units ahead at the same speed, so the cars do not meet on their own and the
        // two calls below are the only crash reports.
        CarController* traffic = world.Car(1, 60, 10);
        Player* p = world.Spawn(car);
        world.Press();
        world.Frames(2);
        ASSERT_TRUE(car->HasPlayer());
        const int64_t before = Cars::TrafficCrashLog::Count();
        engine::Collider* carBody = car->_colliders.front();
        engine::Collider* trafficBody = traffic->_colliders.front();
        if (playersCarFirst) {
            // Each car is handed the other one's collider, as its trigger would be on contact.
            // This call throws the character off, so the next one already finds the car without a
            // rider.
            car->Ride().PerformCrash(trafficBody);
            traffic->Ride().PerformCrash(carBody);
        } else {
            traffic->Ride().PerformCrash(carBody);
            car->Ride().PerformCrash(trafficBody);
        }
        EXPECT_FALSE(p->AttachedToCar) << "the character is thrown off";
        EXPECT_FALSE(traffic->IsCommissioned()) << "the traffic car crashed";
        EXPECT_EQ(Cars::TrafficCrashLog::Count(), before);
    }
}

TEST_F(CarPlayerSideTest, ACarLeftBehindStandsStillIgnoresTheCharacterAndSurvivesTraffic) {
    Profile::PlayerProfile::UnlockCar("sedan");
    CarController* car = w.Car(1, 40, 10);
    Player* p = Ride(car);
    w.Frames(5);
    w.Release();
    w.Frames(1);
    ASSERT_FALSE(p->AttachedToCar);
    ASSERT_FALSE(car->HasPlayer());
    // Every collider of the car has to ignore the character, or a jump starting on the car could
    // run straight into it.
    for (engine::Collider* c : car->_colliders)
        EXPECT_TRUE(w.engine().Physics().IsCollisionIgnored(*c, *p->_mainCollider));

    const glm::vec3 left = car->Position();
    w.Steps(10);
    // An exact comparison on purpose: even a slight creep would mean the car is still being moved.
    EXPECT_EQ(car->Position(), left) << "no more physics updates";

    // Traffic from behind runs into it: the traffic car goes, the used car stays.
    CarController* traffic = w.Car(1, left.z - 15, 20);
    // Lines the traffic car up with the used car's x, so that it hits it squarely from 15 units
    // behind.
    traffic->GetTransform().SetPosition({left.x, 0.8f, left.z - 15});
    Levels::TrafficDriver::HolderOf(*traffic)->DoUnlink();  // drives on instead of queuing behind the used car
    const Counts before;
    std::vector<glm::vec3> explosions;
    Hub::SpawnExplosion.Subscribe([&](glm::vec3 at) { explosions.push_back(at); }).AddTo(listener);
    ASSERT_GT(w.FramesUntil([&] { return !traffic->IsCommissioned(); }, 120), 0);
    w.Frames(5);
    EXPECT_TRUE(car->IsCommissioned());
    EXPECT_TRUE(car->GetSceneObject().ActiveSelf());
    EXPECT_EQ(car->Position(), left);
    ASSERT_EQ(explosions.size(), 1u) << "only the traffic car's";
    // With a single explosion, a position other than the used car's shows that it belongs to the
    // traffic car.
    EXPECT_NE(explosions[0], left);
    EXPECT_EQ(Hub::PlaySoundIndestObst.FireCount(), before.sound);
}

// The car the player jumps off stands in its lane's chain: a faster car
// coming up behind it in the same lane brakes for it or changes lanes around
// it, and never touches it. Once the left car goes back to its pool the chain
// closes behind it.
TEST(CarLeftInTrafficTest, AFollowerInTheSameLaneBrakesOrGoesAroundTheCarThePlayerLeft) {
    Tests::PlayerTestWorld w(1000.0f);  // the character lands on the road; no game over meanwhile
    Profile::PlayerProfile::UnlockCar("sedan");
    CarController* car = w.Car(1, 40, 10);
    Player* p = w.Spawn(car);
    w.Press();
    w.Frames(5);
    w.Release();
    w.Frames(2);
    ASSERT_FALSE(car->HasPlayer());
    ASSERT_FALSE(p->AttachedToCar);
    const glm::vec3 left = car->Position();
    Levels::LaneHolder* leftHolder = Levels::TrafficDriver::HolderOf(*car);
    EXPECT_EQ(leftHolder->Lane(), w.lanes[1]) << "the left car joins the lane it stands on";

    const int64_t crashesBefore = Cars::TrafficCrashLog::Count();
    CarController* follower = w.Car(1, left.z - 40, 20);
    const uint64_t explosions = Hub::SpawnExplosion.FireCount();
    bool touched = false;
    // Up to 400 steps, 8 seconds at 50 steps a second, ending early if the follower returns to its
    // pool. Checking after every step catches a brief overlap that a check at the end would miss.
    for (int i = 0; i < 8 * 50 && follower->IsCommissioned(); ++i) {
        w.Steps(1);
        // Stays true once set. Chain returns an empty text for a sound chain, so any text counts
        // as a failure just like overlapping bounds.
        touched = touched || follower->CarBounds().Intersects(car->CarBounds()) ||
                  !Levels::ChainCheck::Chain(leftHolder->ActiveLink()).empty();
    }
    EXPECT_TRUE(follower->IsCommissioned()) << "the follower crashed";
    EXPECT_FALSE(touched);
    EXPECT_EQ(Cars::TrafficCrashLog::Count(), crashesBefore);
    EXPECT_EQ(Hub::SpawnExplosion.FireCount(), explosions);
    EXPECT_EQ(car->Position(), left);
    const glm::vec3 f = follower->Position();
    const bool waitsBehind = f.z < left.z;
    // Being ahead counts only together with a change of lane; ahead and still in lane 1 would mean
    // that the follower went through the standing car.
    const bool wentAround = Levels::TrafficDriver::HolderOf(*follower)->Lane() != w.lanes[1] && f.z > left.z;
    EXPECT_TRUE(waitsBehind || wentAround) << "follower at " << f.x << ", " << f.z;

    // Back to its pool: the follower's chain no longer holds the left car.
    car->Decommission(false);
    EXPECT_EQ(leftHolder->ActiveLink()->NextLink(), nullptr);
    EXPECT_EQ(leftHolder->ActiveLink()->PrevLink(), nullptr);
    // Checks the lane from its own side too: what is left on it must form a sound chain, and the
    // pooled car must not be listed.
    for (const Levels::ILinkable* o : w.lanes[1]->ObjectsOnLane()) {
        EXPECT_EQ(Levels::ChainCheck::Chain(o), "");
        EXPECT_NE(o, leftHolder->ActiveLink());
    }
}

}  // namespace
