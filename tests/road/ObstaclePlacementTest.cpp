/*
 * Obstacles are placed on a three-lane segment built from JSON, and the tests check where they
 * land and how their links sit in a lane's chain of cars. An obstacle arrives in one of two ways:
 * the segment's spawner puts it on a marker place while the segment is pooled and initialised, or
 * a test pools a loose one and hands it to StoreSpawnedObstacle. Both end up in the spawner's
 * list, and decommissioning the road gives them back to the pool. Cars have to be on the lane
 * before a loose obstacle is stored between them. The last two tests need no world and cover the
 * random draw from obstacle lists.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/pooling/GenericPooler.h"
#include "core/pooling/PoolingExt.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "road/CarLink.h"
#include "road/ChainCheck.h"
#include "road/LaneHolder.h"
#include "road/Road.h"
#include "road/RoadData.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "road/obstacle/GenericObstacle.h"
#include "road/obstacle/ObstacleData.h"
#include "road/obstacle/ObstacleExt.h"
#include "road/obstacle/ObstacleLink.h"
#include "road/obstacle/ObstacleSpawnBounds.h"
#include "support/TestWorld.h"
#include "road/TrafficDriver.h"
#include "support/CarObserverStandIn.h"

namespace {

using Obstacle::GenericObstacle;
using Obstacle::ObstacleSpawnBounds;

// The car is a pooled template like the obstacles. Its LaneHolder is what TrafficDriver::HolderOf
// returns later, and it brings two link components of its own.
const char* kCar = R"({"name": "Car", "components": [
  {"type": "CarController"}, {"type": "LaneHolder", "fields": {"m_LaneTolerance": 0.05}},
  {"type": "CarLink"}, {"type": "CarLink"}]})";

// Coordinates are relative to the segment's origin, with y fixed at 0. A place at z 50 in a
// segment pooled at z 200 therefore stands at world z 250.
struct Place {
    bool destructible;
    float x, z;
};

// A segment of three lanes 4 wide (x -4, 0, 4), one box each over z 0..100,
// with the given obstacle places (the place lists are left to Validate).
nlohmann::json SegmentJson(const std::vector<Place>& places, int dCount, int iCount) {
    nlohmann::json lanes = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        // The index maps to x as 0 to -4, 1 to 0 and 2 to 4. Extents are half sizes, so 2 gives a
        // lane 4 wide and 50 around z 50 covers 0 to 100.
        const float x = (i - 1) * 4.0f;
        nlohmann::json f = {{"m_LaneSegments", {{{"center", {x, 1, 50}}, {"extents", {2, 1.5, 50}}}}}};
        // The outer lanes leave out the neighbour they don't have. References go by id and may
        // point ahead: lane0 names lane1 before that object has appeared in the JSON.
        if (i > 0) f["m_LeftLane"] = "#lane" + std::to_string(i - 1);
        if (i < 2) f["m_RightLane"] = "#lane" + std::to_string(i + 1);
        lanes.push_back({{"name", "Lane" + std::to_string(i)}, {"id", "lane" + std::to_string(i)}, {"position", {x, 0, 0}},
                         {"components", {{{"type", "RoadLane"}, {"fields", f}}}}});
    }
    // Mind the spelling: the marker components are written with "Destructable", while the
    // obstacle's own component is "DestructibleObstacle". Mixing them up would put an obstacle
    // where a place is meant.
    nlohmann::json markers = nlohmann::json::array();
    for (size_t k = 0; k < places.size(); ++k)
        markers.push_back({{"name", "Place" + std::to_string(k)},
                           {"position", {places[k].x, 0, places[k].z}},
                           {"components", {{{"type", places[k].destructible ? "DestructableObstacle" : "IndestructableObstacle"}}}}});
    // References with # point at ids inside this JSON, those with @ at assets, and the two lists
    // under test/obstacles exist only after SetUp has added them. The order in m_Lanes is left to
    // right, which is why the tests take index 1 of the markup as the middle lane.
    return {{"name", "TestSegment"}, {"id", "root"},
            {"components", {{{"type", "Road"}, {"fields", {{"m_RoadMarkup", "#markup"}}}}}},
            {"children",
             {{{"name", "Markup"}, {"id", "markup"},
               {"components", {{{"type", "RoadMarkup"}, {"fields", {{"m_Lanes", {"#lane0", "#lane1", "#lane2"}}}}}}},
               {"children", lanes}},
              {{"name", "ObstaclePlaces"},
               {"components", {{{"type", "ObstacleSpawnBounds"},
                                {"fields", {{"_parent", "#root"},
                                            {"_destructableObstacleList", "@test/obstacles/D"},
                                            {"_indestructableObstacleList", "@test/obstacles/I"},
                                            {"_destructableObstacleCount", dCount},
                                            {"_indestructableObstacleCount", iCount}}}}}},
               {"children", markers}}}}};
}

class ObstaclePlacementTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    // Each test gets a fresh fixture and so a fresh capture, which lets a test demand zero errors
    // without seeing those of its predecessors.
    engine::LogCapture log;
    Pooling::GenericPooler* pooler = nullptr;
    // Both list pointers are borrowed. The asset store owns the objects, so they live as long as
    // the world does.
    Obstacle::DestructableObstacleDataList* dList = nullptr;
    Obstacle::IndestructableObstacleDataList* iList = nullptr;
    // This initialiser uses world, so it has to stay declared below it: members are built in order
    // of declaration.
    engine::Template carTemplate{nlohmann::json::parse(kCar), "car.json", world.engine.Assets()};
    // Numbers the segment templates. A test that builds several, such as the loop over two z
    // values, needs a separate asset path for each.
    int segments = 0;

    void SetUp() override {
        // The observer position is held outside the fixture, so it outlives the test. TearDown
        // puts it back at the origin for whatever runs next in the process.
        Tests::SetCarObserver({0, 0, -1e6f});
        // Calls to PoolingExt name no pooler, so the scene has to hold one before the first
        // segment, car or obstacle is requested.
        pooler = world.Scene().CreateObject("Pooler").AddComponent<Pooling::GenericPooler>();
        auto& assets = world.engine.Assets();
        // Adds one data asset and points it at a real obstacle template. Ownership moves into the
        // store with the unique_ptr, and the returned pointer only refers to it.
        auto data = [&](const std::string& name, const std::string& tpl) {
            auto* d = static_cast<Obstacle::ObstacleData*>(&assets.Add("test/obstacles/" + name, std::make_unique<Obstacle::ObstacleData>()));
            d->_prefab = &assets.Load<engine::Template>(tpl);
            return d;
        };
        dList = static_cast<Obstacle::DestructableObstacleDataList*>(
            &assets.Add("test/obstacles/D", std::make_unique<Obstacle::DestructableObstacleDataList>()));
        // With a single entry the random draw has just one outcome, so the tests know which
        // template each kind uses and only the choice of place stays random.
        dList->_destructableObstacleList = {data("Crate", "obstacles/templates/Crate")};
        iList = static_cast<Obstacle::IndestructableObstacleDataList*>(
            &assets.Add("test/obstacles/I", std::make_unique<Obstacle::IndestructableObstacleDataList>()));
        iList->_indestructableObstacleList = {data("Block", "obstacles/templates/ConcreteBlock")};
    }
    void TearDown() override { Tests::SetCarObserver({0, 0, 0}); }

    // Every call makes a new template and with it a new pool. A test that wants the same segment
    // back must keep the reference and pass it to Segment again.
    engine::Template& SegmentTemplate(const std::vector<Place>& places, int dCount, int iCount) {
        auto& assets = world.engine.Assets();
        const std::string path = "test/segments/S" + std::to_string(++segments);
        return static_cast<engine::Template&>(
            assets.Add(path, std::make_unique<engine::Template>(SegmentJson(places, dCount, iCount), path + ".json", assets)));
    }
    // Pool sets the position and Init follows on each use, including reuse of a returned segment.
    // The z given here shifts the lanes and places with it.
    Levels::Road* Segment(engine::Template& tpl, float z = 0) {
        auto* road = Pooling::PoolingExt::Pool<Levels::Road>(&tpl, glm::vec3(0, 0, z));
        road->Init(nullptr, nullptr, Generator::ColorIndexData{});
        return road;
    }
    // An index past the placed obstacles throws from at instead of reading beyond the list. A
    // wrong type comes back as null from the cast.
    static GenericObstacle* Placed(Levels::Road* road, size_t i) {
        return dynamic_cast<GenericObstacle*>(road->ObstacleSpawner()->SpawnedObstacles().at(i));
    }
    // Puts a car on the lane's centre line at the given z. Position and bounds are set before Init
    // ties it to the lane; afterwards its holder has an active link, joined to the cars already
    // there in order of z.
    Cars::CarController* Car(Levels::RoadLane* lane, float z) {
        auto* car = Pooling::PoolingExt::Pool<Cars::CarController>(&carTemplate, glm::vec3(lane->GetCenterAt({}).x, 0.8f, z));
        car->SetLocalBounds({2, 1.5f, 4}, {0, 0.75f, 0});
        Levels::TrafficDriver::Of(*car)->Init(lane);
        return car;
    }
    // The obstacle hangs under the road but is not yet in the spawner's list and has no active
    // link. StoreSpawnedObstacle has to follow if the test wants it on a lane.
    GenericObstacle* LooseObstacle(Levels::Road* road, const char* tpl, const glm::vec3& at) {
        return Pooling::PoolingExt::Pool<GenericObstacle>(&world.engine.Assets().Load<engine::Template>(tpl), at,
                                                          glm::quat(1, 0, 0, 0), &road->GetTransform(), true);
    }
    // Counts the components on the object itself, whether free or active. The free and active
    // lists alone would not reveal a component that dropped out of both.
    static int LinkComponents(const GenericObstacle& o) {
        std::vector<Levels::ObstacleLink*> links;
        o.GetSceneObject().GetComponents(links);
        return static_cast<int>(links.size());
    }
};

// The count is a wish, not a promise: five are asked for, three places exist, three are filled.
// Each place has its own z, so the set 20, 50, 80 proves that none was used twice or left out.
TEST_F(ObstaclePlacementTest, ThreePlacesAndACountOfFiveGiveThreeObstaclesEachOnItsOwnPlace) {
    auto& tpl = SegmentTemplate({{true, -4, 20}, {true, 0, 50}, {true, 4, 80}}, 5, 0);
    // Places are drawn at random, so one pass proves little. Later rounds also take the returned
    // segment again, where the points list must still hold 3 and not grow to 6.
    for (int run = 0; run < 20; ++run) {
        Levels::Road* road = Segment(tpl);
        ObstacleSpawnBounds* spawner = road->ObstacleSpawner();
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(spawner->_destructablePointsList.size(), 3u) << "filled from the markers";
        ASSERT_EQ(spawner->SpawnedObstacles().size(), 3u);
        std::set<float> zs;
        for (size_t i = 0; i < 3; ++i) {
            GenericObstacle* o = Placed(road, i);
            ASSERT_NE(dynamic_cast<Obstacle::DestructibleObstacle*>(o), nullptr);
            zs.insert(o->Position().z);
            EXPECT_EQ(&o->GetTransform().Parent()->GetSceneObject(), &road->GetSceneObject());
            EXPECT_EQ(o->ActiveLinks().size(), 1u);
        }
        // Exact float comparison works here because the segment stands at z 0 and the three values
        // are small whole numbers.
        EXPECT_EQ(zs, (std::set<float>{20, 50, 80}));
        EXPECT_EQ(Levels::ChainCheck::Roads({road}), "");
        // Without the return, the next round would have to build a second segment on the same spot
        // instead of reusing this one.
        road->Decommission(false);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Here the places outnumber the counts: one of two destructible places and two of three
// indestructible ones, so the draw really chooses.
TEST_F(ObstaclePlacementTest, BothKindsArePlacedWithTheirCountsAndNeverTwiceOnOnePlace) {
    auto& tpl = SegmentTemplate({{true, -4, 20}, {true, 0, 30}, {false, 4, 60}, {false, 0, 80}, {false, -4, 90}}, 1, 2);
    for (int run = 0; run < 20; ++run) {
        Levels::Road* road = Segment(tpl);
        const auto& placed = road->ObstacleSpawner()->SpawnedObstacles();
        ASSERT_EQ(placed.size(), 3u);
        // The order in the list is part of the expectation: destructible obstacles first, then the
        // indestructible ones. Other tests also rely on it when they pick an obstacle by index.
        EXPECT_NE(dynamic_cast<Obstacle::DestructibleObstacle*>(placed[0]), nullptr);
        EXPECT_NE(dynamic_cast<Obstacle::IndestructibleObstacle*>(placed[1]), nullptr);
        EXPECT_NE(dynamic_cast<Obstacle::IndestructibleObstacle*>(placed[2]), nullptr);
        // The three indestructible places lie at z 60, 80 and 90, so equal z would mean that one
        // place was drawn twice.
        EXPECT_NE(Placed(road, 1)->Position().z, Placed(road, 2)->Position().z);
        road->Decommission(false);
    }
}

// At x -0.3 the obstacle is inside the middle lane, which reaches from -2 to 2, and is pulled to x
// 0. Only the sideways position changes: y stays 0 and z stays 200 + 50 = 250.
TEST_F(ObstaclePlacementTest, AnObstacleOffTheCentreLineIsMovedOntoIt) {
    Levels::Road* road = Segment(SegmentTemplate({{true, -0.3f, 50}}, 1, 0), 200);
    GenericObstacle* o = Placed(road, 0);
    EXPECT_FLOAT_EQ(o->Position().x, 0);
    EXPECT_FLOAT_EQ(o->Position().y, 0);
    EXPECT_FLOAT_EQ(o->Position().z, 250);
    Levels::RoadLane* mid = (*road->Markup())[1];
    ASSERT_EQ(o->ActiveLinks().size(), 1u);
    // The lane must know the same link object that the obstacle holds. The left lane is checked as
    // well, because the place was off centre towards it.
    EXPECT_TRUE(mid->ObjectsOnLane().Contains(o->ActiveLinks()[0]));
    EXPECT_FALSE((*road->Markup())[0]->ObjectsOnLane().Contains(o->ActiveLinks()[0]));
}

TEST_F(ObstaclePlacementTest, AnObstacleBetweenTwoLinkedCarsIsSplicedBetweenThemWhicheverIsNearer) {
    // With cars at 20 and 40, z 26 is 6 from the back car and 14 from the front one, and z 34 is
    // the reverse. The link has to land between them whether the search meets the car behind or
    // the one ahead first.
    for (float z : {26.0f, 34.0f}) {
        Levels::Road* road = Segment(SegmentTemplate({}, 0, 0));
        Levels::RoadLane* mid = (*road->Markup())[1];
        Cars::CarController* back = Car(mid, 20);
        Cars::CarController* front = Car(mid, 40);
        // The cars must be direct neighbours beforehand, or finding the obstacle between them
        // would prove nothing about the splice.
        ASSERT_EQ(Levels::TrafficDriver::HolderOf(*back)->Next(), Levels::TrafficDriver::HolderOf(*front)->ActiveLink());
        GenericObstacle* o = LooseObstacle(road, "obstacles/templates/ConcreteBlock", {0.5f, 0, z});
        road->ObstacleSpawner()->StoreSpawnedObstacle(o);
        ASSERT_EQ(o->ActiveLinks().size(), 1u) << "z " << z;
        Levels::ObstacleLink* link = o->ActiveLinks()[0];
        EXPECT_EQ(Levels::TrafficDriver::HolderOf(*back)->Next(), link) << "z " << z;
        EXPECT_EQ(link->NextLink(), Levels::TrafficDriver::HolderOf(*front)->ActiveLink());
        // The car behind now reads its speed limit from the obstacle, which stands still, and no
        // longer from the car in front.
        EXPECT_EQ(Levels::TrafficDriver::HolderOf(*back)->GetNextSpeed(), 0);
        EXPECT_EQ(Levels::TrafficDriver::HolderOf(*back)->GetNextMaxSpeed(), 0);
        EXPECT_EQ(Levels::ChainCheck::Chain(link), "");
        // Returned, the obstacle leaves the chain and the cars are neighbours again.
        road->Decommission(false);
        // Decommissioning the road reaches this obstacle only because StoreSpawnedObstacle put it
        // in the spawner's list.
        EXPECT_FALSE(o->IsCommissioned());
        EXPECT_TRUE(o->ActiveLinks().empty());
        // The pointer is still good after the return: the link is a component that stays on the
        // pooled object and is merely taken out of the chain.
        EXPECT_FALSE(link->IsLinked());
        // The cars were pooled on their own, not through the road, so they are returned by hand
        // before the next round places its pair.
        back->Decommission(true);
        front->Decommission(true);
    }
}

// Only the obstacle goes back while the road and both cars stay in use. The chain has to close by
// itself, from 20 directly to 60.
TEST_F(ObstaclePlacementTest, ReturningAnObstacleJoinsItsNeighbours) {
    Levels::Road* road = Segment(SegmentTemplate({}, 0, 0));
    Levels::RoadLane* mid = (*road->Markup())[1];
    Cars::CarController* back = Car(mid, 20);
    Cars::CarController* front = Car(mid, 60);
    GenericObstacle* o = LooseObstacle(road, "obstacles/templates/Crate", {0, 0, 40});
    road->ObstacleSpawner()->StoreSpawnedObstacle(o);
    ASSERT_EQ(Levels::TrafficDriver::HolderOf(*back)->Next(), o->ActiveLinks()[0]);
    o->Decommission(false);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*back)->Next(), Levels::TrafficDriver::HolderOf(*front)->ActiveLink());
    EXPECT_FALSE(o->GetSceneObject().ActiveSelf());
    // The link moves to the free list and is kept for the next use of this obstacle.
    EXPECT_EQ(o->FreeLinks().size(), 1u);
}

// One place and a count of one leave the pool a single obstacle to hand out. If each use added a
// link component, the count would read 2 on the second use and 10 on the last.
TEST_F(ObstaclePlacementTest, AnObstacleUsedTenTimesStillCarriesOneLinkComponent) {
    auto& tpl = SegmentTemplate({{false, 0, 50}}, 0, 1);
    const GenericObstacle* first = nullptr;
    for (int use = 1; use <= 10; ++use) {
        Levels::Road* road = Segment(tpl);
        GenericObstacle* o = Placed(road, 0);
        if (!first) first = o;
        EXPECT_EQ(o, first) << "the pool hands the same obstacle out again";
        EXPECT_EQ(LinkComponents(*o), 1) << "use " << use;
        EXPECT_EQ(o->ActiveLinks().size(), 1u);
        // The one link is active while the obstacle stands on the lane and free after its return,
        // so every use starts with a link at hand.
        EXPECT_TRUE(o->FreeLinks().empty());
        road->Decommission(false);
        EXPECT_EQ(o->FreeLinks().size(), 1u);
    }
}

// The obstacle starts with one free link. The first CreateLink takes it and adds no component; the
// second finds none and makes five, giving 1 + 5 = 6, of which one is handed out and four stay
// free.
TEST_F(ObstaclePlacementTest, LinksAreMadeFiveAtATimeWhenNoneIsFree) {
    Levels::Road* road = Segment(SegmentTemplate({}, 0, 0));
    GenericObstacle* o = LooseObstacle(road, "obstacles/templates/Crate", {0, 0, 40});
    EXPECT_EQ(LinkComponents(*o), 1);
    o->CreateLink();
    EXPECT_EQ(LinkComponents(*o), 1);
    Levels::ObstacleLink* second = o->CreateLink();
    EXPECT_EQ(LinkComponents(*o), 6);
    EXPECT_EQ(o->FreeLinks().size(), 4u);
    EXPECT_EQ(second->Owner(), o);
    // Freeing changes the lists, not the components: 4 + 1 = 5 free, and the first link remains
    // active.
    o->FreeLink(second);
    EXPECT_EQ(o->FreeLinks().size(), 5u);
    EXPECT_EQ(o->ActiveLinks().size(), 1u);
}

// The obstacle is not stored with the spawner, so nothing moves it to a lane centre and x stays 1.
// The size comes from the collider, the centre from the object.
TEST_F(ObstaclePlacementTest, TheLinkAndTheBoundsComeFromTheObstacle) {
    Levels::Road* road = Segment(SegmentTemplate({}, 0, 0));
    GenericObstacle* o = LooseObstacle(road, "obstacles/templates/ConcreteBlock", {1, 0, 40});
    const Levels::Bounds b = o->GetBounds();
    EXPECT_EQ(b.center, glm::vec3(1, 0, 40)) << "centred on the object's position, not the collider's";
    EXPECT_NEAR(b.Size().x, 2.4f, 1e-4);
    EXPECT_NEAR(b.Size().y, 1.2f, 1e-4);
    EXPECT_NEAR(b.Size().z, 1.6f, 1e-4);
    // GetBounds also leaves its result in LastBounds, which is why the two agree right after the
    // call.
    EXPECT_EQ(o->LastBounds(), b);
    Levels::ObstacleLink* link = o->CreateLink();
    EXPECT_TRUE(link->IsObstacle());
    EXPECT_EQ(link->CurrentSpeed(), 0);
    EXPECT_EQ(link->Position(), o->Position());
    EXPECT_EQ(link->GetBounds(), b);
}

// The lanes together span x -6 to 6, so 30 is outside all of them. That is an ordinary case: no
// link, no move and no error.
TEST_F(ObstaclePlacementTest, AnObstacleOffTheRoadStaysUnlinkedAndOneWithoutAColliderIsRejectedAsInvalidBounds) {
    Levels::Road* road = Segment(SegmentTemplate({}, 0, 0));
    GenericObstacle* aside = LooseObstacle(road, "obstacles/templates/Crate", {30, 0, 40});
    road->ObstacleSpawner()->StoreSpawnedObstacle(aside);
    EXPECT_TRUE(aside->ActiveLinks().empty());
    EXPECT_FLOAT_EQ(aside->Position().x, 30);
    // This has to be checked before the bare obstacle is stored, because its rejection does write
    // to the log.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    auto& assets = world.engine.Assets();
    auto& bare = static_cast<engine::Template&>(assets.Add(
        "test/obstacles/Bare", std::make_unique<engine::Template>(
                                   nlohmann::json::parse(R"({"name": "Bare", "components": [{"type": "DestructibleObstacle"}]})"),
                                   "bare.json", assets)));
    // It is placed right on the middle lane's centre, so the missing collider is the only thing
    // that can keep it from being linked.
    auto* noCollider = Pooling::PoolingExt::Pool<GenericObstacle>(&bare, glm::vec3(0, 0, 40), glm::quat(1, 0, 0, 0),
                                                                  &road->GetTransform(), true);
    EXPECT_EQ(noCollider->GetBounds(), Levels::Bounds{});
    road->ObstacleSpawner()->StoreSpawnedObstacle(noCollider);
    EXPECT_TRUE(noCollider->ActiveLinks().empty());
    EXPECT_TRUE(log.Contains("invalid bounds"));
    // Both obstacles are in the list even though neither was linked, so the road still returns
    // them with the rest.
    EXPECT_EQ(road->ObstacleSpawner()->SpawnedObstacles().size(), 2u);
}

// Hiding is not returning: the crate turns inactive but stays commissioned and linked, so its link
// remains on the lane until the road goes back.
TEST_F(ObstaclePlacementTest, HidingADestructibleObstacleSendsTheFlyingCubeAndKeepsItInItsChain) {
    Levels::Road* road = Segment(SegmentTemplate({{true, 0, 30}, {false, 4, 60}}, 1, 1));
    auto* crate = dynamic_cast<Obstacle::DestructibleObstacle*>(Placed(road, 0));
    auto* block = dynamic_cast<Obstacle::IndestructibleObstacle*>(Placed(road, 1));
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(block, nullptr);
    std::vector<glm::vec3> cubes;
    auto& listener = world.Scene().CreateObject("Listener");
    GM::Hub::SpawnFlyingAwayCube.Subscribe([&](glm::vec3 p) { cubes.push_back(p); }).AddTo(listener);
    // The indestructible one is hidden first, while the list of cubes is empty, so a wrongly sent
    // event would show at once.
    block->Hide();
    EXPECT_TRUE(cubes.empty());
    EXPECT_FALSE(block->GetSceneObject().ActiveSelf());
    crate->Hide();
    ASSERT_EQ(cubes.size(), 1u);
    EXPECT_EQ(cubes[0], glm::vec3(0, 0, 30));
    EXPECT_FALSE(crate->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(crate->IsCommissioned());
    EXPECT_TRUE((*road->Markup())[1]->ObjectsOnLane().Contains(crate->ActiveLinks().at(0)));
    road->Decommission(false);
    EXPECT_FALSE(crate->IsCommissioned());
    // Returning the road must bring back everything it placed, the hidden obstacles included, so
    // no pool may report an object in use.
    for (const auto& s : Pooling::PoolingExt::Stats()) EXPECT_EQ(s.InUse, 0u) << s.Template;
}

// A missing list and an empty one fail in the same way, with the same message and parameter name.
TEST(ObstacleExt, GetRandomItemOnAMissingOrEmptyListThrowsNullOrEmptyNamingObj) {
    const std::vector<Obstacle::ObstacleData*> empty;
    // The cast gives the null entry the same type as the address beside it, which a braced list in
    // a range loop needs.
    for (const std::vector<Obstacle::ObstacleData*>* list : {&empty, static_cast<const std::vector<Obstacle::ObstacleData*>*>(nullptr)}) {
        try {
            Obstacle::ObstacleExt::GetRandomItem(list);
            // Without this line a call that throws nothing would slip through the loop as a pass.
            ADD_FAILURE() << "no error";
        } catch (const Obstacle::ArgumentException& e) {
            EXPECT_EQ(e.Message(), "Null or empty");
            EXPECT_EQ(e.ParamName(), "obj");
            EXPECT_STREQ(e.what(), "Null or empty (Parameter 'obj')");
        }
    }
    // The overload taking a reference throws too, and callers can catch the error by its standard
    // library type.
    EXPECT_THROW(Obstacle::ObstacleExt::GetRandomItem(empty), std::invalid_argument);
}

// The safe variant gives 0 for an empty or missing list of ints where GetRandomItem throws. With
// even odds, the chance that 200 draws miss one of three values is far below one in a billion.
TEST(ObstacleExt, RandomItemsAreDrawnFromTheWholeList) {
    std::vector<int> none;
    EXPECT_EQ(Obstacle::ObstacleExt::GetRandomItemSafe(none), 0);
    EXPECT_EQ(Obstacle::ObstacleExt::GetRandomItemSafe(static_cast<const std::vector<int>*>(nullptr)), 0);
    std::vector<int> three{1, 2, 3};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(Obstacle::ObstacleExt::GetRandomItemSafe(three));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // This address is only compared and must not be dereferenced. The draw returns the prefab of
    // the chosen data, not the data itself.
    engine::Template* a = reinterpret_cast<engine::Template*>(0x10);
    Obstacle::ObstacleData d;
    d._prefab = a;
    std::vector<Obstacle::ObstacleData*> one{&d};
    EXPECT_EQ(Obstacle::ObstacleExt::GetRandomItem(one), a);
}

}  // namespace
