/*
 * Checks a spawn point's two jobs by firing hub signals at it: laying distance markers ahead of
 * the player, and putting the character on its start car. The fixture builds a scene with a
 * pooler, the spawn point at z 12 and a marker template held in code. Marker tests fire a player
 * position, run frames and then look through the scene for marker objects, while the character
 * tests fire SpawnPlayer and look at once, with no frame in between.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "flow/Hub.h"
#include "cars/CarData.h"
#include "core/pooling/GenericPooler.h"
#include "core/pooling/PoolingExt.h"
#include "cars/CarController.h"
#include "player/Player.h"
#include "player/SpawnPoint.h"
#include "support/TestWorld.h"
#include "road/LaneHolder.h"
#include "road/TrafficDriver.h"

namespace {

using GM::Hub;
using Spawning::SpawnPoint;

class SpawnPointTest : public ::testing::Test {
protected:
    // Declared before the marker, whose initializer takes the asset store from this world; members
    // are built in declaration order.
    Tests::TestWorld world;
    // A marker as the content makes it: its root is a pooled distance label.
    engine::Template marker{nlohmann::json::parse(R"({"name": "DistanceMarker", "components": [{"type": "LableDistance"}]})"),
                            "marker.json", world.engine.Assets()};
    SpawnPoint* sp = nullptr;

    void SetUp() override {
        world.Scene().CreateObject("Pooler").AddComponent<Pooling::GenericPooler>();
        auto& o = world.Scene().CreateObject("SpawnPoint");
        // A z other than 0 shows that markers are offset by the spawn point: the one for 1000 lies
        // at 1012.
        o.GetTransform().SetPosition({0, 0.8f, 12});
        sp = o.AddComponent<SpawnPoint>();
        sp->_prefabDistanceLabel = &marker;
        sp->StartMarkers();
    }

    // Finds markers by object name over the transforms in the scene. The tests rely on two things
    // here: a marker back in its pool is not found, and markers come in the order they were laid.
    std::vector<engine::SceneObject*> Markers() {
        std::vector<engine::Transform*> all;
        world.Scene().FindObjectsOfType(all);
        std::vector<engine::SceneObject*> out;
        for (engine::Transform* t : all)
            if (t->GetSceneObject().Name() == "DistanceMarker") out.push_back(&t->GetSceneObject());
        return out;
    }
    void PlayerAt(float z) { Hub::PlayerPositionChanged.Fire({0, 0.8f, z}); }
};

TEST_F(SpawnPointTest, MarkersLieEvery1000PlusTheSpawnPointsZFlatOnTheRoad) {
    PlayerAt(799.9f);
    world.Frames(2);
    EXPECT_TRUE(Markers().empty());
    // The threshold is 200 short of the marker: reaching exactly 800 lays the one for 1000, and
    // the next waits for 1800.
    PlayerAt(800);
    world.Frames(1);
    auto m = Markers();
    ASSERT_EQ(m.size(), 1u);
    const glm::vec3 p = m[0]->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0.22f);
    EXPECT_FLOAT_EQ(p.z, 1000 + 12);
    const glm::vec3 up = m[0]->GetTransform().Up();
    EXPECT_NEAR(up.z, 1, 1e-5) << "rotated 90 degrees about X: lying flat";
    EXPECT_FLOAT_EQ(sp->_spawnPos, 1800);
    world.Frames(3);
    EXPECT_EQ(Markers().size(), 1u);
}

TEST_F(SpawnPointTest, OneMarkerPerFrameWhenThePlayerJumpsPastSeveral) {
    PlayerAt(799);
    world.Frames(1);
    // 1900 is past the thresholds 800 and 1800 but short of 2800, so two markers are due, one in
    // each of the next two frames.
    PlayerAt(1900);
    world.Frames(1);
    auto m = Markers();
    ASSERT_EQ(m.size(), 1u) << "only the marker at 1000 in this frame";
    EXPECT_FLOAT_EQ(m[0]->GetTransform().Position().z, 1012);
    world.Frames(1);
    m = Markers();
    ASSERT_EQ(m.size(), 2u) << "the one at 2000 in the next";
    EXPECT_FLOAT_EQ(m[1]->GetTransform().Position().z, 2012);
    world.Frames(2);
    EXPECT_EQ(Markers().size(), 2u) << "the player is short of 2800";
    EXPECT_EQ(sp->MarkersPlaced(), 2);
}

TEST_F(SpawnPointTest, ResetLabelDistanceStartsOverAt800AndSetupSpawnCarSetsTheStartCar) {
    PlayerAt(1000);
    world.Frames(1);
    EXPECT_FLOAT_EQ(sp->_spawnPos, 1800);
    ASSERT_EQ(Markers().size(), 1u);
    engine::SceneObject* laid = Markers()[0];
    Hub::ResetLabelDistance.Fire();
    EXPECT_FLOAT_EQ(sp->_spawnPos, 800);
    EXPECT_TRUE(Markers().empty()) << "the marker at 1012 went back to its pool";
    // The next run lays the marker at 1000 again: the same object, out of the
    // pool, with no new scene object made.
    const size_t objects = Pooling::PoolingExt::TotalObjects();
    PlayerAt(800);
    world.Frames(1);
    ASSERT_EQ(Markers().size(), 1u);
    EXPECT_EQ(Markers()[0], laid);
    EXPECT_EQ(Pooling::PoolingExt::TotalObjects(), objects);
    Data::CarData car;
    Hub::SetupSpawnCar.Fire(&car);
    EXPECT_EQ(sp->_spawnCarData, &car);
}

TEST_F(SpawnPointTest, SpawningWithoutAStartCarLogsAndSpawnsNothing) {
    engine::LogCapture log;
    // The fire count is compared with its value before the signal, so earlier spawns do not
    // matter.
    const auto spawned = Hub::PlayerSpawned.FireCount();
    Hub::SpawnPlayer.Fire();
    EXPECT_EQ(Hub::PlayerSpawned.FireCount(), spawned);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(sp->_player.Get(), nullptr);
}

TEST_F(SpawnPointTest, TheCharacterStartsOnItsCarAtTheSpawnPointAndASecondSpawnReplacesIt) {
    auto& assets = world.engine.Assets();
    sp->_playerPrefab = &assets.Load<engine::Template>("player/Player");
    Hub::SetupSpawnCar.Fire(&assets.Load<Data::CarData>("cars/sedan"));
    std::vector<PlayerControl::Player*> spawned;
    auto& listener = world.Scene().CreateObject("Listener");
    Hub::PlayerSpawned.Subscribe([&](PlayerControl::Player* p) { spawned.push_back(p); }).AddTo(listener);
    Hub::SpawnPlayer.Fire();
    ASSERT_EQ(spawned.size(), 1u);
    PlayerControl::Player* first = spawned[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sp->_player.Get(), first);
    Cars::CarController* car = first->CarController();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->CarData(), &assets.Load<Data::CarData>("cars/sedan"));
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), nullptr) << "the start car belongs to no lane";
    EXPECT_FLOAT_EQ(car->Position().z, 12);
    EXPECT_FALSE(first->HoldAttach);
    Hub::SpawnPlayer.Fire();
    ASSERT_EQ(spawned.size(), 2u);
    // The pool may hand the same object out again, and then it is rightly in use. Only when the
    // second character is another object must the first one be out of commission.
    EXPECT_FALSE(first->IsCommissioned() && spawned[1] != first) << "the old character went back to its pool";
    EXPECT_EQ(sp->_player.Get(), spawned[1]);
}

}  // namespace
