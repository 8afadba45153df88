/*
 * Tests how RandomCarGenerator turns SpawnCars requests into pooled cars on the lanes of a road
 * segment. The fixture registers a small car catalogue, loads a scene with a generator and a spawn
 * point, and offers helpers that place segments and spawn areas. Initialising a segment queues a
 * request, and running frames then serves the queue in passes that each try to place a car. Other
 * tests call TryToSpawn, SpawnCar or CleanQueue directly to check one rule without the queue. The
 * collision mask, the component lookup cache and the car observer are shared between tests, so
 * SetUp sets them and TearDown puts them back.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

#include "core/pooling/PoolingExt.h"
#include "core/util/ComponentLookup.h"
#include "core/util/Masks.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "road/CarLink.h"
#include "road/LaneHolder.h"
#include "road/RandomCarGenerator.h"
#include "road/Road.h"
#include "road/obstacle/ObstacleSpawnBounds.h"
#include "road/RoadData.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "core/pooling/IGenericPoolElement.h"
#include "road/SpawnBounds.h"
#include "player/SpawnPoint.h"
#include "road/obstacle/ObstacleSpawnBounds.h"
#include "support/TestWorld.h"
#include "road/TrafficDriver.h"
#include "support/CarObserverStandIn.h"

namespace {

using Generator::RandomCarGenerator;
using GM::Hub;

// A car 2 wide and 4 long on the car layer, its box collider from the road up.
nlohmann::json CarJson(const std::string& name) {
    // The name is pasted into the JSON as it stands, so it must not contain quotes or backslashes.
    // It becomes the object's name, by which a test later tells which template a car came from.
    // Placed at y 0.8, the box reaches from 0.05 to 1.55.
    return nlohmann::json::parse(R"({"name": ")" + name + R"(", "layer": 10, "components": [
      {"type": "CarController"}, {"type": "LaneHolder", "fields": {"m_LaneTolerance": 0.05}},
      {"type": "CarLink"}, {"type": "CarLink"},
      {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4], "center": [0, 0, 0]}}]})");
}

// "#sp" points to the object with that id, and "@test/cars/List" to an asset that SetUp must have
// added before this scene is loaded. The minimum distance is given twice, plain and squared, and
// the two must agree: 10 * 10 = 100.
const char* kScene = R"({"scene": "cars", "objects": [
  {"name": "Pooler", "components": [{"type": "GenericPooler"}]},
  {"name": "SpawnPoint", "id": "sp", "position": [0, 0.8, 12], "components": [{"type": "SpawnPoint"}]},
  {"name": "CarGenerator", "components": [{"type": "RandomCarGenerator", "fields": {
      "_ySpawnPos": 0.8, "_carSpreadDistance": 2, "_minDistanceToPlayer": 10, "_sqrMinDistToPlayer": 100,
      "_spawnPoint": "#sp", "_carDataList": "@test/cars/List"}}]}]})";

class CarGeneratorTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    // Collects what is logged during a test, so that a test can also require that no errors were
    // reported.
    engine::LogCapture log;
    RandomCarGenerator* gen = nullptr;
    Spawning::SpawnPoint* spawnPoint = nullptr;
    Data::CarData* nearCar = nullptr;  // SpawnAtDistance 0
    Data::CarData* farCar = nullptr;   // SpawnAtDistance 500
    uint32_t savedMask = 0;

    void SetUp() override {
        // The mask is global, so the old value is kept for TearDown; otherwise the change would
        // reach tests that run later in the same process.
        savedMask = Utility::Masks::CarPlusObstacle;
        // One bit per layer: bit 10 for the cars and bit 11 for obstacles. The boxes that the
        // tests create are put on layers with this in mind.
        Utility::Masks::CarPlusObstacle = (1u << 10) | (1u << 11);
        // Cleared here and again in TearDown, so that no lookup cached for the objects of one
        // test's world is used in another's.
        Utility::ComponentLookup::ClearCache();
        Tests::SetCarObserver({0, 0, -1e6f});  // traffic stands still
        auto& assets = world.engine.Assets();
        // The asset store takes ownership of the template; the pointer handed back only borrows it
        // and is valid as long as the store keeps it.
        auto addTemplate = [&](const std::string& path, const std::string& name) -> engine::Template* {
            return static_cast<engine::Template*>(
                &assets.Add(path, std::make_unique<engine::Template>(CarJson(name), path + ".json", assets)));
        };
        nearCar = static_cast<Data::CarData*>(&assets.Add("test/cars/Near", std::make_unique<Data::CarData>()));
        nearCar->_prefab = addTemplate("test/cars/NearTemplate", "NearCar");
        farCar = static_cast<Data::CarData*>(&assets.Add("test/cars/Far", std::make_unique<Data::CarData>()));
        farCar->_prefab = addTemplate("test/cars/FarTemplate", "FarCar");
        // The near car keeps its default of 0 and so is allowed from the start of the road, while
        // this one has to wait until z 500.
        farCar->_spawnAtDistance = 500;
        auto* list = static_cast<Data::CarDataList*>(&assets.Add("test/cars/List", std::make_unique<Data::CarDataList>()));
        list->_allCars = {nearCar, farCar};
        // One file per test and process: ctest runs tests in parallel.
        const std::string file = ::testing::TempDir() + "/cars-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                 std::to_string(::getpid()) + ".scene.json";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // written out and closed before LoadSceneFile opens it.
        std::ofstream(file) << kScene;
        engine::LoadSceneFile(world.Scene(), assets, file);
        gen = world.Scene().FindObjectOfType<RandomCarGenerator>();
        spawnPoint = world.Scene().FindObjectOfType<Spawning::SpawnPoint>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use gen
        // without checking it again.
        ASSERT_NE(gen, nullptr);
    }
    // Runs after a failed assertion too, so the shared state is restored however the test ends.
    void TearDown() override {
        Utility::Masks::CarPlusObstacle = savedMask;
        Utility::ComponentLookup::ClearCache();
        Tests::SetCarObserver({0, 0, 0});
    }

    Generator::RoadData* Data(int lo, int hi) {
        auto& assets = world.engine.Assets();
        // Both bounds go into the path, so requests of different sizes in one test get separate
        // assets, such as Data2_2 and Data3_3.
        const std::string path = "test/road/Data" + std::to_string(lo) + "_" + std::to_string(hi);
        auto* d = static_cast<Generator::RoadData*>(&assets.Add(path, std::make_unique<Generator::RoadData>()));
        d->_prefab = &assets.Load<engine::Template>("road/segments/SegmentMixed");
        d->_colorData = &assets.Load<Generator::ColorData>("road/ColorDataDay");
        // Equal bounds fix the number of cars asked for, which lets a test count passes exactly;
        // with 0 and 0 no request is queued at all.
        d->_minCarsPerSegment = lo;
        d->_maxCarsPerSegment = hi;
        return d;
    }
    // A four-lane segment placed at z and set up with the data (which fires
    // SpawnCars); its obstacles are taken away again, so only the lanes and
    // the cars a test places take space.
    Levels::Road* Segment(Generator::RoadData* data, float z) {
        auto* road = Pooling::PoolingExt::Pool<Levels::Road>(data->Prefab(), glm::vec3(0, 0, z));
        road->Init(nullptr, data, Generator::ColorIndexData{});
        // The request queued by Init is not served until a frame runs, so the obstacles are gone
        // before the first car looks for space.
        std::vector<Obstacle::ObstacleSpawnBounds*> places;
        road->GetSceneObject().GetComponentsInChildren(places, true);
        for (auto* p : places) p->DecomissionObstacles();
        return road;
    }
    // A spawn area of zero size at p (every candidate is p itself), heading dir.
    Spawning::CarSpawnBounds* PointArea(const glm::vec3& p, const glm::vec3& dir = {0, 0, 1}) {
        auto& o = world.Scene().CreateObject("Area");
        o.GetTransform().SetPosition(p);
        o.GetTransform().SetLocalScale({0, 1, 0});
        o.GetTransform().SetRotation(RandomCarGenerator::LookRotation(dir));
        return o.AddComponent<Spawning::CarSpawnBounds>();
    }
    static int Errors(const engine::LogCapture& l) { return l.Count(engine::LogLevel::Error); }
};

// A request gets one more pass than its quantity: each pass lowers the number by one, and a
// request that stands at 0 is still served once more before it is dropped. So 10 becomes 0 after
// ten frames, and the eleventh empties the queue.
TEST_F(CarGeneratorTest, QuantityTenIsServedInElevenPassesOnePerFrame) {
    Levels::Road* road = Segment(Data(10, 10), 1000);
    ASSERT_EQ(gen->PendingRequests().size(), 1u);
    EXPECT_EQ(gen->PendingRequests()[0].Quantity, 10);
    for (int frame = 1; frame <= 10; ++frame) {
        world.Frames(1);
        ASSERT_EQ(gen->PendingRequests().size(), 1u) << "frame " << frame;
        EXPECT_EQ(gen->PendingRequests()[0].Quantity, 10 - frame);
        EXPECT_EQ(gen->SpawnPasses(), frame);
    }
    world.Frames(1);
    EXPECT_TRUE(gen->PendingRequests().empty());
    EXPECT_EQ(gen->SpawnPasses(), 11);
    world.Frames(3);
    EXPECT_EQ(gen->SpawnPasses(), 11) << "an empty queue is not served";
    // The count is a range because a pass may pick a place too close to another car and then
    // places nothing, yet is still used up.
    EXPECT_GE(gen->CarsSpawned(), 8) << "a 100-long four-lane segment has room for eleven cars";
    EXPECT_LE(gen->CarsSpawned(), 11);
    // No car has been returned so far, so each one placed must still be tracked.
    EXPECT_EQ(gen->TrackedCarCount(), static_cast<size_t>(gen->CarsSpawned()));
    for (size_t i = 0; i < gen->TrackedCarCount(); ++i) {
        Cars::CarController* car = gen->TrackedCar(i);
        ASSERT_NE(car, nullptr);
        EXPECT_FLOAT_EQ(car->Position().y, 0.8f);
        ASSERT_NE(Levels::TrafficDriver::HolderOf(*car)->Lane(), nullptr);
        EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane()->GetRoad(), road) << "grabbed the nearest lane of its own segment";
        EXPECT_TRUE(Levels::TrafficDriver::HolderOf(*car)->Lane()->ObjectsOnLane().Contains(Levels::TrafficDriver::HolderOf(*car)->ActiveLink()));
    }
    EXPECT_EQ(Errors(log), 0);
}

TEST_F(CarGeneratorTest, TwoRequestsAreServedOneAfterTheOther) {
    Segment(Data(2, 2), 1000);
    Segment(Data(3, 3), 1200);
    ASSERT_EQ(gen->PendingRequests().size(), 2u);
    world.Frames(3);  // 2 + 1 passes for the first
    ASSERT_EQ(gen->PendingRequests().size(), 1u);
    EXPECT_EQ(gen->PendingRequests()[0].Quantity, 3);
    // The second request needs 3 + 1 = 4 passes, which makes 3 + 4 = 7 in total.
    world.Frames(4);
    EXPECT_TRUE(gen->PendingRequests().empty());
    EXPECT_EQ(gen->SpawnPasses(), 7);
}

TEST_F(CarGeneratorTest, MorePassesPerFrameServeThePendingRequestsInTurn) {
    // With three passes in a frame the requests take turns: the first goes from 2 to 1, the second
    // from 3 to 2, then the first from 1 to 0. Neither is finished, because a request at 0 still
    // has its last pass to come.
    gen->_passesPerFrame = 3;
    Segment(Data(2, 2), 1000);  // 3 passes
    Segment(Data(3, 3), 1200);  // 4 passes
    world.Frames(1);
    EXPECT_EQ(gen->SpawnPasses(), 3);
    ASSERT_EQ(gen->PendingRequests().size(), 2u) << "the first frame served both, the first twice";
    EXPECT_EQ(gen->PendingRequests()[0].Quantity, 0);
    EXPECT_EQ(gen->PendingRequests()[1].Quantity, 2);
    // The first segment starts at z 1000 and is about 100 long, so a car at z 1200 or beyond must
    // belong to the second.
    bool nearSecond = false;
    for (size_t i = 0; i < gen->TrackedCarCount(); ++i)
        nearSecond = nearSecond || gen->TrackedCar(i)->Position().z >= 1200;
    EXPECT_TRUE(nearSecond) << "the second segment had a car in the first frame";
    // These three passes are the last one of the first request and two of the second, which falls
    // from 2 to 0.
    world.Frames(1);
    ASSERT_EQ(gen->PendingRequests().size(), 1u);
    EXPECT_EQ(gen->PendingRequests()[0].Quantity, 0);
    // Just one pass is left, so this frame uses one of its three: 3 + 3 + 1 = 7.
    world.Frames(1);
    EXPECT_TRUE(gen->PendingRequests().empty());
    EXPECT_EQ(gen->SpawnPasses(), 7) << "the passes of both requests, no more";
}

TEST_F(CarGeneratorTest, NoCarIsPlacedWhileTheCapIsOnTheRoad) {
    gen->_maxCarsPresent = 3;
    Segment(Data(10, 10), 1000);
    world.Frames(5);
    EXPECT_EQ(gen->CarsSpawned(), 3) << "a segment with room for eight";
    EXPECT_EQ(gen->CarsPresent(), 3);
    // The car is returned without telling the generator, so CarsPresent has to look at whether
    // tracked cars are still in use, not at how many it has placed.
    gen->TrackedCar(1)->Decommission(false);
    EXPECT_EQ(gen->CarsPresent(), 2);
    world.Frames(1);
    EXPECT_EQ(gen->CarsSpawned(), 4) << "a car gone makes room under the cap";
    // 5 + 1 + 6 = 12 frames have run by now, one more than the 11 passes that a quantity of 10
    // takes, so the queue must be empty even though many passes placed nothing.
    world.Frames(6);
    EXPECT_TRUE(gen->PendingRequests().empty()) << "the passes at the cap still count";
    EXPECT_EQ(gen->SpawnPasses(), 11);
    EXPECT_EQ(gen->CarsPresent(), 3);
}

TEST_F(CarGeneratorTest, MinZeroMaxOneNeverGivesTraffic) {
    Generator::RoadData* data = Data(0, 1);
    Levels::Road* road = Segment(data, 1000);
    // If the maximum of 1 could be drawn, 200 repeats would almost surely show it as a pending
    // request. The data is fired straight at the hub, so no new segment is needed each time.
    for (int i = 0; i < 200; ++i) Hub::SpawnCars.Fire(Data::CarSpawnData{road->Markup(), &road->_carSpawnBounds, data});
    EXPECT_TRUE(gen->PendingRequests().empty());
    world.Frames(5);
    EXPECT_EQ(gen->SpawnPasses(), 0);
    EXPECT_EQ(gen->CarsSpawned(), 0);
}

TEST_F(CarGeneratorTest, ACandidateExactlyTheMinimumDistanceFromTheSpawnPointIsRejectedWhateverTheHeight) {
    Levels::Road* road = Segment(Data(0, 0), 0);  // lanes only
    const glm::vec3 sp = spawnPoint->Position();
    ASSERT_FLOAT_EQ(sp.y, 0.8f);
    // If height counted, the spawn point would be more than 49 away from each candidate below and
    // all of them would be accepted.
    spawnPoint->GetTransform().SetPosition({sp.x, 50.0f, sp.z});  // far above: height does not count
    std::vector<Spawning::CarSpawnBounds*> areas{PointArea({sp.x + 6, 0, sp.z + 8})};  // 6-8-10
    // Holds a pointer to the vector, not a copy, so replacing areas[0] below changes what the next
    // TryToSpawn uses.
    RandomCarGenerator::SpawnData data{road->Markup(), &areas, 1};
    EXPECT_FALSE(gen->TryToSpawn(data));
    // The same distance as before, 10, but straight ahead. With 9.99 and 10.01 after it, this pins
    // the rule down: a candidate must be strictly farther away than the minimum.
    areas[0] = PointArea({sp.x, 0, sp.z + 10});
    EXPECT_FALSE(gen->TryToSpawn(data));
    areas[0] = PointArea({sp.x, 0, sp.z + 9.99f});
    EXPECT_FALSE(gen->TryToSpawn(data));
    EXPECT_EQ(gen->CarsSpawned(), 0);
    areas[0] = PointArea({sp.x, 0, sp.z + 10.01f});
    EXPECT_TRUE(gen->TryToSpawn(data));
    EXPECT_EQ(gen->CarsSpawned(), 1);
}

TEST_F(CarGeneratorTest, ACandidateNearACarOrAnObstacleIsRejectedButOtherLayersDoNotCount) {
    Levels::Road* road = Segment(Data(0, 0), 1000);
    for (auto* o : road->ObstacleSpawner()->SpawnedObstacles()) o->gameObject().SetActive(false);  // an empty road
    std::vector<Spawning::CarSpawnBounds*> areas{PointArea({0, 0, 1050})};
    // The area is a single point, so each attempt tests the same place and the result depends only
    // on what stands around it.
    RandomCarGenerator::SpawnData data{road->Markup(), &areas, 1};
    auto box = [&](int layer, float z) -> engine::SceneObject& {
        auto& o = world.Scene().CreateObject("Thing");
        o.SetLayer(layer);
        o.GetTransform().SetPosition({0, 0.8f, z});
        o.AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
        return o;
    };
    // The box is 1 deep, so its near face is at 1052.4 - 0.5 = 1051.9, just within the spread
    // distance of 2 around z 1050.
    engine::SceneObject& obstacle = box(11, 1052.4f);  // its face 1.9 from the candidate
    EXPECT_FALSE(gen->TryToSpawn(data));
    obstacle.SetActive(false);
    // Stands even nearer than the obstacle did, with its face 0.5 from the candidate, so that its
    // layer is the one thing that can let the car through.
    engine::SceneObject& wall = box(0, 1051);
    EXPECT_TRUE(gen->TryToSpawn(data)) << "layer 0 is not in Masks::CarPlusObstacle";
    // Removed so that the refusal that follows can be put down to the new car alone.
    wall.SetActive(false);
    EXPECT_FALSE(gen->TryToSpawn(data)) << "the car just placed takes the space";
}

TEST_F(CarGeneratorTest, CarsComeFromTheCatalogueEntriesAllowedAtTheirZAndHeadAlongTheArea) {
    Levels::Road* road = Segment(Data(0, 0), 0);
    int farAtNear = 0, nearAtFar = 0, farAtFar = 0;
    for (int i = 0; i < 60; ++i) {
        // glm takes w first, so this quaternion is the identity and the car faces along z.
        Cars::CarController* a = gen->SpawnCar({0, 0.8f, 100}, glm::quat(1, 0, 0, 0), road->Markup());
        ASSERT_NE(a, nullptr);
        farAtNear += a->GetSceneObject().Name() == "FarCar";
        // Returned at once, so that the cars of 60 rounds do not pile up at the same place.
        a->Decommission(false);
        Cars::CarController* b = gen->SpawnCar({0, 0.8f, 500}, glm::quat(1, 0, 0, 0), road->Markup());
        farAtFar += b->GetSceneObject().Name() == "FarCar";
        nearAtFar += b->GetSceneObject().Name() == "NearCar";
        b->Decommission(false);
    }
    EXPECT_EQ(farAtNear, 0);
    // Both entries are allowed here and the pick is random, so the test asks for more than 10 of
    // each in 60 rounds instead of an exact share.
    EXPECT_GT(farAtFar, 10);  // SpawnAtDistance 500 <= z 500
    EXPECT_GT(nearAtFar, 10);
    // The direction has length sqrt(2), so the car's unit forward vector should come out as
    // (0.7071, 0, 0.7071).
    std::vector<Spawning::CarSpawnBounds*> areas{PointArea({4, 0, 60}, {1, 0, 1})};
    RandomCarGenerator::SpawnData data{road->Markup(), &areas, 1};
    ASSERT_TRUE(gen->TryToSpawn(data));
    // New cars are tracked at the back, so the last entry is the one just placed.
    Cars::CarController* car = gen->TrackedCar(gen->TrackedCarCount() - 1);
    const glm::vec3 fwd = car->GetTransform().Forward();
    EXPECT_NEAR(fwd.x, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(fwd.z, std::sqrt(0.5f), 1e-4);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), (*road->Markup())[2]) << "the lane nearest the point (x 4)";
    EXPECT_EQ(Errors(log), 0);
}

TEST_F(CarGeneratorTest, LookRotationTurnsForwardOntoTheDirection) {
    // Covers no turn, a quarter turn, a half turn and a direction that is not of unit length: (-3,
    // 0, 4) has length 5 and must give (-0.6, 0, 0.8). In each case up must stay up, so the turn
    // is about the vertical axis alone.
    const glm::vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-3, 0, 4}};
    for (const glm::vec3& d : dirs) {
        const glm::vec3 f = RandomCarGenerator::LookRotation(d) * glm::vec3(0, 0, 1);
        const glm::vec3 up = RandomCarGenerator::LookRotation(d) * glm::vec3(0, 1, 0);
        EXPECT_NEAR(glm::distance(f, glm::normalize(d)), 0, 1e-5) << d.x << " " << d.z;
        EXPECT_NEAR(up.y, 1, 1e-5);
    }
}

TEST_F(CarGeneratorTest, ReturnedCarsAreForgottenFromTheFrontAndTheLevelCleanUpReturnsTheRestWithForce) {
    Levels::Road* road = Segment(Data(0, 0), 0);
    Cars::CarController* cars[4];
    for (int i = 0; i < 4; ++i) cars[i] = gen->SpawnCar({0, 0.8f, 20.0f + 15 * i}, glm::quat(1, 0, 0, 0), road->Markup());
    ASSERT_EQ(gen->TrackedCarCount(), 4u);
    // The second oldest goes first, leaving a returned car behind one in use. CleanQueue works
    // from the front and stops at the first car still commissioned, so it removes nothing yet.
    cars[1]->Decommission(false);
    gen->CleanQueue();
    EXPECT_EQ(gen->TrackedCarCount(), 4u) << "the oldest is still in use: the queue stops there";
    cars[0]->Decommission(false);
    // With the front free, one call drops both cars[0] and cars[1] and stops at cars[2].
    gen->CleanQueue();
    EXPECT_EQ(gen->TrackedCarCount(), 2u);
    EXPECT_EQ(gen->TrackedCar(0), cars[2]);
    // A pending request survives the clean-up and goes on being served.
    Hub::SpawnCars.Fire(Data::CarSpawnData{road->Markup(), &road->_carSpawnBounds, Data(3, 3)});
    // Fetched before the clean-up, because afterwards the holder no longer names a lane and there
    // would be no way to check that the link has left it.
    Levels::RoadLane* lane = Levels::TrafficDriver::HolderOf(*cars[2])->Lane();
    Hub::LevelCleanUp.Fire();
    EXPECT_EQ(gen->TrackedCarCount(), 0u);
    EXPECT_FALSE(cars[2]->IsCommissioned());
    EXPECT_FALSE(cars[3]->IsCommissioned());
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*cars[2])->Lane(), nullptr);
    EXPECT_FALSE(lane->ObjectsOnLane().Contains(Levels::TrafficDriver::HolderOf(*cars[2])->ActiveLink()));
    EXPECT_EQ(gen->PendingRequests().size(), 1u);
    // Three cars asked for take 3 + 1 = 4 passes at one per frame.
    world.Frames(4);
    EXPECT_TRUE(gen->PendingRequests().empty());
}

TEST_F(CarGeneratorTest, ACarReusedFromItsPoolIsTrackedOnce) {
    Levels::Road* road = Segment(Data(0, 0), 0);
    Cars::CarController* a = gen->SpawnCar({0, 0.8f, 30}, glm::quat(1, 0, 0, 0), road->Markup());
    Cars::CarController* b = gen->SpawnCar({0, 0.8f, 60}, glm::quat(1, 0, 0, 0), road->Markup());
    b->Decommission(false);
    Cars::CarController* again = nullptr;
    // At z 60 only the near entry is allowed, so each attempt draws from the template b came from.
    // The limit of 50 ends the search if b does not come back, and the assertion below then
    // reports it.
    for (int i = 0; i < 50 && again != b; ++i) {  // the pool hands b out again (same template)
        again = gen->SpawnCar({0, 0.8f, 60}, glm::quat(1, 0, 0, 0), road->Markup());
        if (again != b) again->Decommission(false);
    }
    ASSERT_EQ(again, b);
    a->Decommission(false);
    // With a gone, only b may remain. Had its reuse added a second entry beside the first, two
    // would be left, since b is in use and stops the clean-up.
    gen->CleanQueue();
    EXPECT_EQ(gen->TrackedCarCount(), 1u);
    EXPECT_EQ(gen->TrackedCar(0), b);
}

}  // namespace
