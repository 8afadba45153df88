#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/pooling/PoolingExt.h"
#include "engine/content/ContentBuilder.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/Scene.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "progression/PlayerProfile.h"
#include "road/CarCleanupTrigger.h"
#include "road/CarLink.h"
#include "road/ChainCheck.h"
#include "road/LaneHolder.h"
#include "road/RandomCarGenerator.h"
#include "road/RandomRoadGenerator.h"
#include "road/Road.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "player/SpawnPoint.h"
#include "support/TestWorld.h"
#include "road/TrafficDriver.h"
#include "support/CarObserverStandIn.h"

// The game scene, headless, for three minutes of game time (a sanitizer
// build, several times slower, plays 140 s and judges the pools over its last
// 20), with an observer
// moving along the road at a steady speed in place of the player character:
// each frame it publishes its position (PlayerPositionChanged, which drives
// the road generator and the camera, and so the traffic clean-up trigger that
// rides below the camera) and is the cars' observer
// (Tests::SetCarObserver). No character is spawned: the main menu stays up,
// its pause lifted the way the debug panel lifts it (DebugIsUnPaused).
namespace {

using GM::Hub;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kObserverSpeed = 18;  // a traffic car's pace
#if defined(__SANITIZE_ADDRESS__)
constexpr int kFrames = 140 * 60;
#else
constexpr int kFrames = 3 * 60 * 60;
#endif
// Every car model is on the road from z 1800, 100 s in: from here on the
// pools may only creep.
constexpr int kSettledFrame = 2 * 60 * 60;

struct Traffic {
    std::vector<float> placed;         // origin z of every segment placement, in order
    std::vector<int> placedAtFrame;
    std::set<float> placedWithCars;    // origins of the placements that got traffic
    int laneChanges = 0;
    float lowestCar = 1e9f;
    float worstBehind = 0;             // farthest any car in service lay behind the observer
    int overlaps = 0;                  // frames x followers whose body reaches into the car ahead
    int maxInService = 0;
    float worstDepth = 0, fastestOverlap = 0;
    std::string firstChainFault;
    size_t poolObjectsSettled = 0, poolObjectsAtEnd = 0, maxPoolObjectsAfterSettled = 0;
};

size_t PoolObjects() {
    size_t n = 0;
    for (const auto& s : Pooling::PoolingExt::Stats()) n += s.Total;
    return n;
}

// The body box of a car: CarBounds is the body box enlarged by 1.15.
Levels::Bounds Body(const Cars::CarController& c) {
    Levels::Bounds b = c.CarBounds();
    b.extents *= 1 / 1.15f;
    return b;
}

void Drive(unsigned seed, Traffic& t) {
    engine::LogCapture log;
    engine::Random::Seed(seed);
    Tests::TestWorld world;
    Profile::PlayerProfile::SetIsTutorialDone(true);
    engine::LoadSceneFile(world.Scene(), world.engine.Assets(), world.engine.Assets().FilePath("scenes/game.scene"));
    engine::Scene& scene = world.Scene();
    auto* roads = scene.FindObjectOfType<Generator::RandomRoadGenerator>();
    auto* gen = scene.FindObjectOfType<Generator::RandomCarGenerator>();
    auto* spawnPoint = scene.FindObjectOfType<Spawning::SpawnPoint>();
    ASSERT_NE(roads, nullptr);
    ASSERT_NE(gen, nullptr);
    ASSERT_NE(spawnPoint, nullptr);
    ASSERT_NE(scene.FindObjectOfType<Spawning::CarCleanupTrigger>(), nullptr);

    int frame = 0;
    auto& listener = scene.CreateObject("ScenarioListener");
    Hub::SpawnCars.Subscribe([&](Data::CarSpawnData d) {
        t.placed.push_back(d.RoadMarkup->GetRoad()->Position().z);
        t.placedAtFrame.push_back(frame);
    }).AddTo(listener);

    glm::vec3 observer = spawnPoint->Position();
    auto publish = [&] {
        Tests::SetCarObserver(observer);
        Hub::PlayerPositionChanged.Fire(observer);
    };
    publish();
    world.Frames(1);  // GameManager starts the level: the first segments and their traffic requests
    Hub::DebugIsUnPaused.Fire();  // the menu paused the update loop
    Hub::PlayerSpawned.Fire(nullptr);  // the road generator and the camera start

    std::map<const Cars::CarController*, const Levels::RoadLane*> laneOf;
    std::vector<Cars::CarController*> cars;
    size_t objectsSeen = 0;
    long long seen = gen->CarsSpawned();
    for (frame = 1; frame <= kFrames; ++frame) {
        observer.z += kObserverSpeed * static_cast<float>(kFrame);
        publish();
        world.Frames(1, kFrame);

        for (const long long n = gen->CarsSpawned(); seen < n; ++seen) {
            const Cars::CarController* c = gen->TrackedCar(gen->TrackedCarCount() - static_cast<size_t>(n - seen));
            if (c && Levels::TrafficDriver::HolderOf(*c)->Lane()) t.placedWithCars.insert(Levels::TrafficDriver::HolderOf(*c)->Lane()->GetRoad()->Position().z);
        }
        if (t.firstChainFault.empty()) {
            const std::string e = Levels::ChainCheck::Roads(roads->SpawnedRoads());
            if (!e.empty()) t.firstChainFault = "frame " + std::to_string(frame) + ": " + e;
        }
        // Cars are made (by their pools) but never destroyed while the road
        // runs: the list of them all, idle ones too, changes only as objects
        // are added.
        if (scene.ObjectCount() != objectsSeen) {
            objectsSeen = scene.ObjectCount();
            cars.clear();
            scene.FindObjectsOfType(cars, true);
        }
        int inService = 0;
        for (Cars::CarController* c : cars) {
            if (!c->GetSceneObject().ActiveInHierarchy() || !c->IsCommissioned()) continue;
            ++inService;
            const glm::vec3 p = c->Position();
            t.lowestCar = std::min(t.lowestCar, p.y);
            t.worstBehind = std::max(t.worstBehind, observer.z - p.z);
            const Levels::RoadLane* lane = Levels::TrafficDriver::HolderOf(*c)->Lane();
            const auto it = laneOf.find(c);
            if (it != laneOf.end() && it->second && lane && (lane == it->second->LeftLane() || lane == it->second->RightLane()))
                ++t.laneChanges;
            laneOf[c] = lane;
            // A car settled on its lane never reaches into the settled car it follows.
            Levels::GenericLink* next = Levels::TrafficDriver::HolderOf(*c)->ActiveLink()->m_NextLink;
            const Levels::CarLink* ahead = next ? next->AsCarLink() : nullptr;
            const Cars::CarController* front = ahead ? ahead->Current() : nullptr;
            const glm::vec3 toFront = front ? front->Position() - observer : glm::vec3(0);
            if (front && front->IsCommissioned() && Levels::TrafficDriver::HolderOf(*c)->OnLane() && Levels::TrafficDriver::HolderOf(*front)->OnLane() &&
                glm::dot(toFront, toFront) <= Cars::CarController::ActivityRadiusSqr &&
                Body(*c).Intersects(Body(*front))) {
                ++t.overlaps;
                {
                    const Levels::Bounds a = Body(*c), b = Body(*front);
                    const float depth = a.extents.z + b.extents.z - std::abs(a.center.z - b.center.z);
                    const float is = c->InstantSpeed();
                    const float hs = is > 96.04f ? std::sqrt(is * is - 96.04f * 96.04f) : 0.0f;
                    t.worstDepth = std::max(t.worstDepth, depth);
                    t.fastestOverlap = std::max(t.fastestOverlap, hs);
                }
            }
        }
        std::erase_if(laneOf, [](const auto& kv) { return !kv.first->IsCommissioned(); });
        t.maxInService = std::max(t.maxInService, inService);
        if (frame == kSettledFrame) t.poolObjectsSettled = PoolObjects();
        if (frame > kSettledFrame) t.maxPoolObjectsAfterSettled = std::max(t.maxPoolObjectsAfterSettled, PoolObjects());
    }
    t.poolObjectsAtEnd = PoolObjects();
    std::printf("seed %u: observer at z %.0f, %zu placements (%zu with traffic), %lld cars, at most %d in service, "
                "%d lane changes, lowest car %.3f, worst behind %.1f, %d overlaps (deepest %.2f, fastest %.2f), pool objects %zu at 2 min, %zu at the end\n",
                seed, observer.z, t.placed.size(), t.placedWithCars.size(), gen->CarsSpawned(), t.maxInService,
                t.laneChanges, t.lowestCar, t.worstBehind, t.overlaps, t.worstDepth, t.fastestOverlap, t.poolObjectsSettled, t.poolObjectsAtEnd);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    Tests::SetCarObserver({0, 0, 0});
}

class TrafficScenario : public ::testing::TestWithParam<unsigned> {};

TEST_P(TrafficScenario, ThreeMinutesOfTrafficAroundASteadyObserver) {
    Traffic t;
    Drive(GetParam(), t);
    // A new segment every 99.9 units of road (3240 units in three minutes).
    const double road = kObserverSpeed * kFrames * kFrame;
    EXPECT_GE(t.placed.size(), static_cast<size_t>(std::ceil(road / 99.9)));
    for (size_t i = 0; i < t.placed.size(); ++i) {
        if (t.placedAtFrame[i] >= kFrames - 60) continue;  // its request may still be waiting
        EXPECT_TRUE(t.placedWithCars.count(t.placed[i])) << "no traffic on the segment placed at " << t.placed[i];
    }
    // Cars keep their distance: a follower that closes in on a car standing
    // ahead may at most touch it, slowly (behind a stopped car that is still
    // in service a car crawls at its slowdown speed, and the move vector
    // changes by a bounded amount per step). A car that has just pulled in
    // ahead from the next lane, standing, can still be touched at walking
    // pace by the car it cut in on.
    EXPECT_LT(t.worstDepth, 1.0f) << t.overlaps << " frames with a follower inside the car ahead";
    EXPECT_LT(t.fastestOverlap, 5.0f);
    EXPECT_GE(t.laneChanges, 20);
    EXPECT_GE(t.lowestCar, 0.8f - 1e-4f);
    // The clean-up point rides 18 behind the observer and takes cars 25 and
    // more behind it, a few at a time, at most a second apart.
    EXPECT_LT(t.worstBehind, 100.0f) << "traffic behind is returned";
    EXPECT_GT(t.maxInService, 20);
    // A pool makes an object only when all of its objects are in service, so
    // each total is the most cars of that model on the road at once; those
    // peaks level off (every model is on the road from z 1800).
    for (const auto& s : Pooling::PoolingExt::Stats())
        EXPECT_EQ(s.Total, s.PeakInUse) << s.Template << ": a pool holds more than it ever needed at once";
    EXPECT_LE(t.maxPoolObjectsAfterSettled, t.poolObjectsSettled + t.poolObjectsSettled / 10)
        << "pools stop growing once every car model is on the road";
    EXPECT_EQ(t.firstChainFault, "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, TrafficScenario, ::testing::Values(1u, 2u, 3u));

}  // namespace
