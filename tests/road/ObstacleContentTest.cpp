/*
 * Holds the game's content to the numbers the code relies on. Road segments, obstacle lists and
 * physics settings are loaded as assets, instantiated into an otherwise bare test world and
 * measured there: layers, lane centres, collider boxes. The last test loads the whole game without
 * a window instead, and checks that its own setup applies the same layers and that the published
 * masks agree with them. A layer number changed in one place therefore has to be changed in the
 * content, the settings, the masks and here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/util/Masks.h"
#include "engine/content/Template.h"
#include "engine/scene/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "player/CameraControl.h"
#include "road/CarCleanupTrigger.h"
#include "road/Road.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "road/SegmentTrigger.h"
#include "road/obstacle/DestructableObstacle.h"
#include "road/obstacle/GameOver.h"
#include "road/obstacle/GenericObstacle.h"
#include "road/obstacle/IndestructableObstacle.h"
#include "road/obstacle/ObstacleData.h"
#include "road/obstacle/ObstacleSpawnBounds.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace {

// File names under road/segments/. The list is kept by hand, so a new segment is checked only once
// it is added here.
const char* kSegments[] = {"SegmentOpen", "SegmentMixed", "SegmentBarriers", "SegmentNarrowing"};

TEST(ObstacleContent, EverySegmentCarriesObstaclePlacesOnLaneCentresItsTriggerAndItsGround) {
    Tests::TestWorld world;
    for (const char* name : kSegments) {
        SCOPED_TRACE(name);
        const auto& tpl = world.engine.Assets().Load<engine::Template>(std::string("road/segments/") + name);
        engine::SceneObject& root = tpl.Instantiate(world.Scene());
        auto* road = root.GetComponent<Levels::Road>();
        // The ASSERT checks guard the pointers used further down. A failing one leaves the whole
        // test, so the segments after it are not looked at, while a failing EXPECT lets the loop
        // go on.
        ASSERT_NE(road, nullptr);
        road->Markup()->Init(road);  // lane centres
        Obstacle::ObstacleSpawnBounds* spawner = road->ObstacleSpawner();
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(spawner->OwnerRoad(), road);
        ASSERT_NE(spawner->_destructableObstacleList, nullptr);
        ASSERT_NE(spawner->_indestructableObstacleList, nullptr);
        const int lanes = road->Markup()->LaneCount();
        EXPECT_GE(spawner->_destructableObstacleCount, 1);
        EXPECT_GE(spawner->_indestructableObstacleCount, 1);
        // The sum may be at most the number of lanes: with three lanes 1 + 2 passes and 2 + 2
        // fails.
        EXPECT_LT(spawner->_destructableObstacleCount + spawner->_indestructableObstacleCount, lanes + 1);
        // There must be at least as many places as obstacles to put on them, for each kind on its
        // own.
        EXPECT_GE(spawner->_destructablePointsList.size(), static_cast<size_t>(spawner->_destructableObstacleCount));
        EXPECT_GE(spawner->_indestructablePointsList.size(), static_cast<size_t>(spawner->_indestructableObstacleCount));
        // Both kinds of place follow the same position rules, so they are gathered as plain
        // components and checked in one loop.
        std::vector<engine::Component*> places(spawner->_destructablePointsList.begin(), spawner->_destructablePointsList.end());
        places.insert(places.end(), spawner->_indestructablePointsList.begin(), spawner->_indestructablePointsList.end());
        for (engine::Component* p : places) {
            const glm::vec3 at = p->GetTransform().Position();
            Levels::RoadLane* lane = road->Markup()->GetNearestLane(at);
            ASSERT_NE(lane, nullptr);
            // The place has to sit on the centre of its nearest lane, with no more than float
            // rounding between them.
            EXPECT_FLOAT_EQ(lane->GetCenterAt(at).x, at.x) << p->Name();
            // Keeps places more than 5 away from both ends of the segment, which is 100 long;
            // exactly 5 or 95 fails.
            EXPECT_GT(at.z, 5);
            EXPECT_LT(at.z, 95);
        }
        auto* trigger = root.GetComponentInChildren<Levels::SegmentTrigger>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->m_Road, road);
        // The mask is the single bit of layer 10, the cars. The trigger's own layer, 13, is the
        // one that the layer matrix lets meet cars.
        EXPECT_EQ(trigger->m_Mask, 1u << 10);
        EXPECT_EQ(trigger->GetSceneObject().Layer(), 13);
        auto* triggerBox = trigger->GetSceneObject().GetComponent<engine::Collider>();
        ASSERT_NE(triggerBox, nullptr);
        EXPECT_TRUE(triggerBox->IsTrigger());
        const engine::Bounds tb = triggerBox->bounds();
        // The trigger has to cover the full length of the segment and the height from the surface
        // up to 2, so that a car on the road is inside it wherever it drives.
        EXPECT_NEAR(tb.Min().z, 0, 1e-4);
        EXPECT_NEAR(tb.Max().z, 100, 1e-4);
        EXPECT_LE(tb.Min().y, 0.0f);
        EXPECT_GE(tb.Max().y, 2.0f);
        auto* ground = root.GetComponentInChildren<Obstacle::GameOver>();
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetSceneObject().Layer(), 9);
        auto* groundBox = ground->GetSceneObject().GetComponent<engine::Collider>();
        ASSERT_NE(groundBox, nullptr);
        // Solid, because the ground has to carry the character and its game over starts from
        // OnCollisionEnter, which a trigger does not raise.
        EXPECT_FALSE(groundBox->IsTrigger());
        const engine::Bounds gb = groundBox->bounds();
        EXPECT_NEAR(gb.Max().y, 0, 1e-4) << "the ground's top is the road surface";
        EXPECT_GE(gb.Size().y, 1.0f) << "thick enough that a falling character does not pass through";
        EXPECT_NEAR(gb.Min().z, 0, 1e-4);
        EXPECT_NEAR(gb.Max().z, 100, 1e-4);
        // Wider than the lanes by more than 20: three lanes of 4 need more than 32, so a character
        // thrown off to the side still lands on it.
        EXPECT_GT(gb.Size().x, lanes * 4.0f + 20);
    }
}

// Checks one list, where Kind is the component its prefabs must carry. A failing ASSERT in here
// ends this helper only; the calling test goes on with the other list.
template <class Kind>
void CheckList(Tests::TestWorld& world, const std::vector<Obstacle::ObstacleData*>& list) {
    EXPECT_GE(list.size(), 3u);
    for (const Obstacle::ObstacleData* d : list) {
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->Prefab(), nullptr);
        // Comes after the null checks because it already reads the prefab's name.
        SCOPED_TRACE(d->Prefab()->Name());
        engine::SceneObject& o = d->Prefab()->Instantiate(world.Scene());
        EXPECT_EQ(o.Layer(), 11);
        auto* obstacle = o.GetComponent<Kind>();
        ASSERT_NE(obstacle, nullptr);
        ASSERT_NE(obstacle->m_Collider, nullptr);
        EXPECT_FALSE(obstacle->m_Collider->IsTrigger());
        const engine::Bounds b = obstacle->m_Collider->bounds();
        // The instance is not moved after it is made, so a lowest point at 0 means the prefab's
        // box starts at road height.
        EXPECT_NEAR(b.Min().y, 0, 1e-4) << "stands on the road";
        // A lane is 4 wide and the comparison is strict, so an obstacle of exactly 4 fails.
        EXPECT_LT(b.Size().x, 4.0f) << "fits inside one lane";
        EXPECT_NE(o.GetComponentInChildren<engine::MeshRenderer>(), nullptr);
    }
}

TEST(ObstacleContent, TheTwoListsHoldAtLeastThreeKindsEach) {
    Tests::TestWorld world;
    auto& d = world.engine.Assets().Load<Obstacle::DestructableObstacleDataList>("obstacles/DestructableObstacleDataList");
    auto& i = world.engine.Assets().Load<Obstacle::IndestructableObstacleDataList>("obstacles/IndestructableObstacleDataList");
    CheckList<Obstacle::DestructibleObstacle>(world, d.DestructableObstacleList());
    CheckList<Obstacle::IndestructibleObstacle>(world, i.IndestructableObstacleList());
}

TEST(ObstacleContent, TheLayerMatrixLetsTrafficFlow) {
    Tests::TestWorld world;
    engine::PhysicsWorld& physics = world.engine.Physics();
    // Has to come before the questions below, which are about the game's own names and matrix.
    physics.ApplySettings(world.engine.Assets().Load<engine::PhysicsSettings>("physics/PhysicsSettings"));
    EXPECT_EQ(physics.NameToLayer("Car"), 10);
    EXPECT_EQ(physics.NameToLayer("Ground"), 9);
    EXPECT_EQ(physics.NameToLayer("Obstacle"), 11);
    // The same numbers that the names above resolve to, plus player, crash and roadTrigger, which
    // are not looked up by name here.
    const int player = 8, ground = 9, car = 10, obstacle = 11, crash = 12, roadTrigger = 13;
    EXPECT_FALSE(physics.LayersCollide(car, car));
    EXPECT_TRUE(physics.LayersCollide(car, ground));
    EXPECT_TRUE(physics.LayersCollide(car, obstacle));
    EXPECT_TRUE(physics.LayersCollide(car, roadTrigger));
    EXPECT_TRUE(physics.LayersCollide(car, crash));
    EXPECT_TRUE(physics.LayersCollide(obstacle, crash));
    EXPECT_TRUE(physics.LayersCollide(player, ground));
    // The list leaves out cars, the one layer here that a road trigger has to meet, and includes
    // the trigger layer itself.
    for (int other : {0, player, ground, obstacle, crash, roadTrigger}) EXPECT_FALSE(physics.LayersCollide(roadTrigger, other)) << other;
    // Crash meets cars and obstacles, as asserted above. Its pair with the road trigger is already
    // covered by the line before.
    for (int other : {0, player, ground, crash}) EXPECT_FALSE(physics.LayersCollide(crash, other)) << other;
}

TEST(ObstacleContent, TheGameSceneAppliesTheLayersAndPublishesMasksThatMatchThem) {
    App::Options o = Tests::HeadlessOptions("obstacle-content");
    App::Game game(o);
    // The masks and the layer matrix are read after loading, since they are set up by the game's
    // scene and not by this test.
    game.Load();
    EXPECT_FALSE(game.GetEngine().Physics().LayersCollide(10, 10)) << "PhysicsSetup applied the settings";
    EXPECT_TRUE(Utility::Masks::Contains(Utility::Masks::GroundMask, 9));
    EXPECT_TRUE(Utility::Masks::Contains(Utility::Masks::Car, 10));
    EXPECT_TRUE(Utility::Masks::Contains(Utility::Masks::CarPlusObstacle, 10));
    EXPECT_TRUE(Utility::Masks::Contains(Utility::Masks::CarPlusObstacle, 11));
    // The mask has the bits of layers 10 and 11, 1024 and 2048, but not the ground's, so a query
    // with it does not report the road.
    EXPECT_FALSE(Utility::Masks::Contains(Utility::Masks::CarPlusObstacle, 9));
    // The traffic clean-up rides with the camera, on the road below it, level.
    engine::Scene& scene = game.GetEngine().GetScene();
    auto* cleanup = scene.FindObjectOfType<Spawning::CarCleanupTrigger>();
    auto* camera = scene.FindObjectOfType<PlayerControl::CameraControl>();
    ASSERT_NE(cleanup, nullptr);
    ASSERT_NE(camera, nullptr);
    // As a child of the camera it follows without code of its own, but it also inherits the
    // camera's height and tilt, which its local transform has to cancel.
    EXPECT_EQ(cleanup->GetTransform().Parent(), &camera->GetTransform());
    const glm::vec3 at = cleanup->GetTransform().Position(), cam = camera->GetTransform().Position();
    EXPECT_NEAR(at.x, cam.x, 1e-3);
    EXPECT_NEAR(at.y, 0, 1e-3);
    EXPECT_NEAR(at.z, cam.z, 1e-3);
    // Both axes are needed: a forward of +z alone would still allow a roll around it.
    EXPECT_NEAR(cleanup->GetTransform().Forward().z, 1, 1e-4);
    EXPECT_NEAR(cleanup->GetTransform().Up().y, 1, 1e-4);
    // On layer 13 it meets cars but not the player, the ground or obstacles.
    EXPECT_EQ(cleanup->GetSceneObject().Layer(), 13);
}

}  // namespace
