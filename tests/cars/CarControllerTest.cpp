// The car's parts and set-up, its pool life cycle, bounds, colouring, the
// crash trigger and the catalogue's car templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string>

#include "core/update/UpdateSystem.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/content/Template.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "flow/Hub.h"
#include "cars/CarConductData.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "cars/CrashTrigger.h"
#include "cars/ShaderConst.h"
#include "progression/PlayerProfile.h"
#include "road/CarLink.h"
#include "road/LaneHolder.h"
#include "road/RoadLane.h"
#include "support/RoadFixture.h"
#include "cars/CarLook.h"
#include "cars/CarRide.h"
#include "road/TrafficDriver.h"
#include "support/CarObserverStandIn.h"

namespace {

using Cars::CarController;
using GM::Hub;
using UpdateSys::UpdateSystem;

constexpr const char* kSedan = "cars/templates/Sedan";

// Three mesh colliders (the sedan's body box, 2 x 1.4 x 4.6) and a box
// collider that does not count for the bounds.
const char* kThreeMeshes = R"({"name": "Car", "components": [
  {"type": "CarController", "fields": {"_colliders": ["#a", "#b", "#c", "#box"]}}],
  "children": [
  {"name": "A", "id": "a", "position": [0, 0.5, 1], "components": [{"type": "MeshCollider", "fields": {"mesh": "@cars/meshes/SedanBody"}}]},
  {"name": "B", "id": "b", "position": [0, 0.5, 4], "components": [{"type": "MeshCollider", "fields": {"mesh": "@cars/meshes/SedanBody"}}]},
  {"name": "C", "id": "c", "position": [1, 1, -2], "components": [{"type": "MeshCollider", "fields": {"mesh": "@cars/meshes/SedanBody"}}]},
  {"name": "Box", "id": "box", "components": [{"type": "BoxCollider", "fields": {"size": [20, 20, 20]}}]}]})";

// The profile, the material block cache, the random seed and the car observer are reached through
// static calls and outlive a test. The fixture therefore puts them into a known state around each
// one, while the road and its world are built anew as a member.
class CarControllerTest : public ::testing::Test {
protected:
    Tests::RoadFixture road;

    void SetUp() override {
        Profile::PlayerProfile::ResetForTests();
        // With the tutorial done a released touch fires no FiveStepOff. The test that counts that
        // signal switches this off for itself.
        Profile::PlayerProfile::SetIsTutorialDone(true);
        Utility::MaterialBlockLookup::ResetForTests();
        // A fixed seed makes the random draws, such as a car's speed within its range, repeat from
        // run to run.
        engine::Random::Seed(5);
        Tests::SetCarObserver({0, 0, 0});
    }
    // The profile, the cache and the observer are reset again, so a test outside this fixture
    // doesn't inherit an unlocked car or a cached block.
    void TearDown() override {
        Tests::SetCarObserver({0, 0, 0});
        Profile::PlayerProfile::ResetForTests();
        Utility::MaterialBlockLookup::ResetForTests();
    }

    static bool Active(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    // Gives null when the car has no child of that name, which Active reads as inactive.
    static engine::SceneObject* Child(const CarController* car, const std::string& name) {
        engine::Transform* t = car->GetTransform().Find(name);
        return t ? &t->GetSceneObject() : nullptr;
    }
};

TEST_F(CarControllerTest, ThreeMeshCollidersEnlargeTheBoundsBy1_15ThreeTimes) {
    engine::Template tpl(nlohmann::json::parse(kThreeMeshes), "three.json", road.world.engine.Assets());
    auto* car = tpl.Instantiate(road.world.Scene()).GetComponent<CarController>();
    ASSERT_NE(car, nullptr);
    // By hand: enclose A (with the origin), x1.15; enclose B, x1.15; enclose C, x1.15.
    const Levels::Bounds b = car->CarBounds();
    // In x: A spans -1 to 1 and grows to ±1.15; B adds nothing, but its turn still scales the box
    // to ±1.3225; C reaches out to 2. From -1.3225 to 2 is 3.3225, and x1.15 makes 3.820875. The
    // box collider, 20 wide, would show here at once if it counted.
    EXPECT_NEAR(b.Size().x, 3.820875f, 1e-4);
    EXPECT_NEAR(b.Size().y, 2.4446125f, 1e-4);
    // In z: A spans -1.3 to 3.3 and grows to -1.645 to 3.645; B reaches 6.3, which scales to
    // -2.240875 to 6.895875; C reaches back to -4.3. The length 11.195875 x 1.15 gives 12.8752563.
    // The order of the colliders matters, as an early one is scaled again with each later one.
    EXPECT_NEAR(b.Size().z, 12.8752563f, 1e-4);
    // Scaling keeps the middle where it is, so the centre is that of the last enclosed span:
    // (-1.3225 + 2) / 2 = 0.33875.
    EXPECT_NEAR(b.center.x, 0.33875f, 1e-4);
    EXPECT_NEAR(b.center.y, 0.637125f, 1e-4);
    EXPECT_NEAR(b.center.z, 1.2979375f, 1e-4);

    // Computed once: the box moves with the car, offset kept.
    car->GetTransform().SetPosition({5, 0, 10});
    // The stored offset is added to the new position: 5 + 0.33875 in x and 10 + 1.2979375 in z.
    // Computed afresh out here, the box would stretch back to the origin and its size would
    // change.
    EXPECT_NEAR(car->CarBounds().center.x, 5.33875f, 1e-4);
    EXPECT_NEAR(car->CarBounds().center.z, 11.2979375f, 1e-4);
    EXPECT_NEAR(car->CarBounds().Size().z, 12.8752563f, 1e-4);
}

TEST_F(CarControllerTest, TheBoundsStartFromAZeroBoxAtTheWorldOrigin) {
    // Created away from the origin, the box still reaches back to it.
    const engine::Template& tpl = road.CarTemplate(kSedan);
    engine::SceneObject& o = tpl.Instantiate(road.world.Scene());
    auto* atOrigin = o.GetComponent<CarController>();
    // The car stands at the origin, inside its own body, so the zero box adds nothing and one
    // collider means one scaling: 2 x 1.15 = 2.3 wide.
    EXPECT_NEAR(atOrigin->CarBounds().Size().x, 2.0f * 1.15f, 1e-4);
    EXPECT_NEAR(atOrigin->CarBounds().Size().y, 1.4f * 1.15f, 1e-4);
    EXPECT_NEAR(atOrigin->CarBounds().Size().z, 4.6f * 1.15f, 1e-4);
    EXPECT_NEAR(atOrigin->CarBounds().center.z, 0, 1e-4) << "the root is the middle of the body";
    EXPECT_NEAR(atOrigin->CarBounds().center.y, -0.55f + 0.7f, 1e-4) << "the underside 0.25 above the road at y 0.8";

    engine::Transform& far = road.world.Scene().CreateObject("Far").GetTransform();
    far.SetPosition({0, 0, 50});
    // The parent is handed to Instantiate so that the car is already at z 50 when its bounds are
    // computed; moving it later would only carry the box along. The box runs from 0 to the nose at
    // 52.3, about 60 long once scaled.
    auto* away = tpl.Instantiate(road.world.Scene(), &far).GetComponent<CarController>();
    EXPECT_GT(away->CarBounds().Size().z, 50);
}

TEST_F(CarControllerTest, SetUpDeactivatesTheCrashTriggerFindsTheLaneHolderAndTheFleetSubscribesOnceForAllCars) {
    // Hub's signals are shared by everything that runs, so the handler counts are compared with
    // those before the first car.
    const size_t untap = Hub::InputUnTap.HandlerCount();
    const size_t slow = Hub::SetSlowMotion.HandlerCount();
    const size_t reset = Hub::SlowMotionReset.HandlerCount();
    std::vector<CarController*> cars;
    for (int i = 0; i < 3; ++i)
        cars.push_back(road.CarTemplate(kSedan).Instantiate(road.world.Scene()).GetComponent<CarController>());
    // One handler per signal however many cars there are.
    EXPECT_EQ(Hub::InputUnTap.HandlerCount(), untap + 1);
    EXPECT_EQ(Hub::SetSlowMotion.HandlerCount(), slow + 1);
    EXPECT_EQ(Hub::SlowMotionReset.HandlerCount(), reset + 1);
    CarController* car = cars[0];
    ASSERT_NE(car->_crashTrigger, nullptr);
    EXPECT_FALSE(car->_crashTrigger->GetSceneObject().ActiveSelf());
    // The crash handler is attached at set-up although the trigger is still switched off. A car
    // coming into service only has to activate the object.
    EXPECT_EQ(car->_crashTrigger->OnEnter.HandlerCount(), 1u);
    Levels::LaneHolder* holder = Levels::TrafficDriver::HolderOf(*car);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->m_CarPawn, car);
    EXPECT_NE(holder->ActiveLink(), nullptr);
    EXPECT_NE(holder->m_OldLink, nullptr);
    // A holder owns two separate links, the active one and the old one. Both exist before the car
    // has been put on a lane.
    EXPECT_NE(holder->m_OldLink, holder->ActiveLink());

    // The subscriptions end with the last car, not with its return to the pool.
    for (CarController* c : cars) c->Decommission(true);
    // All three cars are idle now and the handler stays, since pooled cars still have to answer
    // the signals.
    EXPECT_EQ(Hub::InputUnTap.HandlerCount(), untap + 1);
    // Destroyed at once and not at the end of a frame, so the counts below can be read straight
    // away.
    for (CarController* c : cars) road.world.Scene().DestroyImmediate(c->GetSceneObject());
    EXPECT_EQ(Hub::InputUnTap.HandlerCount(), untap);
    EXPECT_EQ(Hub::SetSlowMotion.HandlerCount(), slow);
    EXPECT_EQ(Hub::SlowMotionReset.HandlerCount(), reset);
}

TEST_F(CarControllerTest, InitPutsThePooledCarIntoServiceAndDecommissionTakesItOut) {
    const auto& lanes = road.BuildLanes(3);
    road.Steps(1);  // the physics stepping registers
    // Read after the first step, so that the physics stepping's own registration is part of the
    // baseline and the car alone accounts for the + 1 below.
    const size_t fixedBefore = UpdateSystem::FixedUpdatableCount();
    const size_t lateBefore = UpdateSystem::LateUpdatableCount();
    CarController* car = road.Car(kSedan, lanes[1], 30);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->IsCommissioned());
    // No speed is passed to road.Car, so it is drawn from the car's own range, here 16 to 20.
    EXPECT_GE(car->CarSpeed(), 16);
    EXPECT_LE(car->CarSpeed(), 20);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), lanes[1]);
    EXPECT_TRUE(Levels::TrafficDriver::HolderOf(*car)->OnLane());
    EXPECT_FLOAT_EQ(car->Position().y, 0.8f);
    EXPECT_TRUE(car->_cc->Enabled());
    EXPECT_TRUE(Active(&car->_crashTrigger->GetSceneObject()));
    EXPECT_TRUE(Active(Child(car, "NewCarLabel"))) << "the sedan is locked in a fresh profile";
    EXPECT_FALSE(Active(car->_newCarInGalleryLabel.Get()));
    // The first delay lies between one and two retry times, so cars that enter service together
    // need not all change lanes together.
    EXPECT_GE(Levels::TrafficDriver::Of(*car)->ManeuveringDelay(), car->m_MinManeuveringRetryTime);
    EXPECT_LE(Levels::TrafficDriver::Of(*car)->ManeuveringDelay(), 2 * car->m_MinManeuveringRetryTime);
    // The update lists are read after a step, both when the car joins and when it leaves.
    road.Steps(1);
    EXPECT_EQ(UpdateSystem::FixedUpdatableCount(), fixedBefore + 1);
    EXPECT_EQ(UpdateSystem::LateUpdatableCount(), lateBefore + 1);

    // Highlighted on purpose, so that the check after the return shows that Decommission clears
    // it.
    car->Look().Highlight();
    EXPECT_TRUE(car->Look().IsHighlighted());
    car->Decommission(false);
    EXPECT_FALSE(car->IsCommissioned());
    EXPECT_FALSE(car->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(car->_crashTrigger->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(car->Look().IsHighlighted());
    EXPECT_FALSE(car->AttachedPlayerPreviously);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), nullptr);
    // Both sides let go: the holder has no lane and the lane no longer lists the car. A leftover
    // entry would keep an idle car in the traffic.
    EXPECT_TRUE(lanes[1]->ObjectsOnLane().Empty());
    road.Steps(1);
    EXPECT_EQ(UpdateSystem::FixedUpdatableCount(), fixedBefore);
    EXPECT_EQ(UpdateSystem::LateUpdatableCount(), lateBefore);

    // A second decommission is ignored; the pool hands the same car out again.
    car->Decommission(true);
    // The other lane is used this time, so a lane kept from the first service could not pass for
    // the new one.
    CarController* again = road.Car(kSedan, lanes[0], 30);
    EXPECT_EQ(again, car);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*again)->Lane(), lanes[0]);
    EXPECT_EQ(again->GetTransform().LocalScale(), glm::vec3(1));
}

TEST_F(CarControllerTest, DecommissionUnlinksAndHealsTheChainUnlessForced) {
    const auto& lanes = road.BuildLanes(2);
    // Neighbours are chained by their links, not by their cars. This gives the link that a car's
    // neighbour should point at, read at the moment of the call because a holder has two.
    auto link = [](CarController* c) { return static_cast<Levels::ILinkable*>(Levels::TrafficDriver::HolderOf(*c)->ActiveLink()); };
    CarController* back = road.Car(kSedan, lanes[0], 10);
    CarController* mid = road.Car(kSedan, lanes[0], 30);
    CarController* front = road.Car(kSedan, lanes[0], 50);
    // Next leads forward along the road: the car at z 10 points at the one at 30, which points at
    // the one at 50.
    ASSERT_EQ(Levels::TrafficDriver::HolderOf(*back)->Next(), link(mid));
    // Not forced: the car behind is joined to the car ahead, 10 to 50, before the middle one goes.
    mid->Decommission(false);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*back)->Next(), link(front)) << "healed";

    // The same set-up on the second lane, so the chain healed above plays no part in the forced
    // case.
    CarController* back2 = road.Car(kSedan, lanes[1], 10);
    CarController* mid2 = road.Car(kSedan, lanes[1], 30);
    CarController* front2 = road.Car(kSedan, lanes[1], 50);
    ASSERT_EQ(Levels::TrafficDriver::HolderOf(*back2)->Next(), link(mid2));
    // Forced: the car drops its own links and its lane but doesn't join its neighbours to each
    // other. A caller that keeps the other cars driving needs the unforced form.
    mid2->Decommission(true);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*mid2)->Next(), nullptr) << "its links dropped";
    EXPECT_NE(Levels::TrafficDriver::HolderOf(*back2)->Next(), link(front2)) << "not healed";
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*mid2)->Lane(), nullptr);
}

TEST_F(CarControllerTest, PooledCarsAnswerCarUnlockedAndLevelCleanUp) {
    const auto& lanes = road.BuildLanes(1);
    CarController* car = road.Car(kSedan, lanes[0], 30);
    engine::SceneObject* label = Child(car, "NewCarLabel");
    engine::SceneObject* bar = Child(car, "StealCarProgressBar");
    // Switched on by hand, as nothing in this test steals a car; without it the check after the
    // return would prove nothing.
    bar->SetActive(true);
    car->Decommission(false);  // idle in its pool, still listening
    EXPECT_FALSE(bar->ActiveSelf()) << "the bar goes back to the pool hidden";

    bar->SetActive(true);
    Hub::LevelCleanUp.Fire();
    // ActiveSelf is read and not Active: the pooled car is itself inactive, so a check through the
    // hierarchy would be false whatever the bar's own flag says.
    EXPECT_FALSE(bar->ActiveSelf()) << "a locked model's bar goes at the clean-up too";
    Profile::PlayerProfile::UnlockCar("taxi");
    Hub::CarUnlocked.Fire("taxi");
    EXPECT_TRUE(label->ActiveSelf()) << "another model";
    // The profile is changed before the signal, because the handler looks up its own model there.
    // The signal for the taxi therefore hides the sedan's label, which it left alone while the
    // sedan was still locked.
    Profile::PlayerProfile::UnlockCar("sedan");
    Hub::CarUnlocked.Fire("taxi");  // the id is not compared
    EXPECT_FALSE(label->ActiveSelf());
    // Once more with the model unlocked, the other case of the clean-up.
    bar->SetActive(true);
    Hub::LevelCleanUp.Fire();
    EXPECT_FALSE(bar->ActiveSelf());
}

TEST_F(CarControllerTest, InputUnTapClearsSkiddingAndFiresFiveStepOffOncePerCarBeforeTheTutorialIsDone) {
    auto* car = road.CarTemplate(kSedan).Instantiate(road.world.Scene()).GetComponent<CarController>();
    auto* idle = road.CarTemplate(kSedan).Instantiate(road.world.Scene()).GetComponent<CarController>();
    car->SetSkidding(true);
    // Taken while the tutorial counts as done, when a release must still end the skid but leave
    // this count alone.
    const uint64_t off = Hub::FiveStepOff.FireCount();
    Hub::InputUnTap.Fire();
    EXPECT_FALSE(car->IsSkidding());
    EXPECT_FALSE(idle->IsSkidding());
    EXPECT_EQ(Hub::FiveStepOff.FireCount(), off);
    // The tutorial hears the release once per car instance, pooled ones too.
    Profile::PlayerProfile::SetIsTutorialDone(false);
    Hub::InputUnTap.Fire();
    // Two cars exist, the skidding one and the idle one, and each adds one.
    EXPECT_EQ(Hub::FiveStepOff.FireCount(), off + 2);
    // A car that skids again after a release is stopped by the next one.
    car->SetSkidding(true);
    Hub::InputUnTap.Fire();
    EXPECT_FALSE(car->IsSkidding());
}

TEST_F(CarControllerTest, ACarBackInItsPoolKeepsNoSkidTrail) {
    CarController* car = road.Car(kSedan, nullptr, 0);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->_skidmarks.Get(), nullptr);
    std::vector<engine::TrailRenderer*> trails;
    // The renderers are collected once and kept, so the same trails are looked at on the road, in
    // the pool and after the car comes out again.
    car->_skidmarks->GetComponentsInChildren(trails, true);
    ASSERT_FALSE(trails.empty());
    // Skid marks drawn while the car drives sideways.
    car->Look().ShowSkidmarks(true);
    for (int i = 0; i < 10; ++i) {
        // The car is moved before the frame runs, so that each frame finds the trails at a new
        // place: half a unit sideways and two ahead.
        car->GetTransform().SetPosition({0.5f * i, 0.8f, 2.0f * i});
        road.world.engine.RunFrame(1.0 / 60.0);
    }
    // The trails must hold points first, or the zero counts below would say nothing about the
    // return to the pool.
    for (const engine::TrailRenderer* t : trails) ASSERT_GT(t->PointCount(), 0);
    car->Decommission(false);
    for (const engine::TrailRenderer* t : trails) EXPECT_EQ(t->PointCount(), 0);
    // It has to be the same car, because `trails` points at this one's renderers.
    EXPECT_EQ(road.Car(kSedan, nullptr, 0), car) << "the same car comes out of the pool";
    for (const engine::TrailRenderer* t : trails) EXPECT_EQ(t->PointCount(), 0);
}

TEST_F(CarControllerTest, ColouringGoesThroughTheMaterialBlockCache) {
    auto* car = road.CarTemplate(kSedan).Instantiate(road.world.Scene()).GetComponent<CarController>();
    ASSERT_EQ(car->_highlightRenderers.size(), 2u);
    engine::Renderer* r = car->_highlightRenderers[0];
    using RuntimeConst::ShaderConst;
    const glm::vec4 red(1, 0, 0, 1);
    car->Look().SetColor(red, true);
    // The block is read only after the cache has ticked. ResetColor and UnHighlight are checked
    // without a Tick in between, so they must remove the block at once.
    Utility::MaterialBlockLookup::Tick();
    // Starts at a value that neither state uses (0 for plain colouring, 1 for the highlight), so a
    // value that was not written can't pass.
    float f = -1;
    glm::vec4 c(0);
    ASSERT_TRUE(r->PropertyBlock().GetFloat(ShaderConst::EmissionToogle(), f));
    EXPECT_FLOAT_EQ(f, 0);
    ASSERT_TRUE(r->PropertyBlock().GetColor(ShaderConst::Color(), c));
    EXPECT_EQ(c, red);

    car->Look().ResetColor();
    EXPECT_FALSE(r->HasPropertyBlock());
    car->Look().Highlight();
    car->Look().Highlight();  // once
    Utility::MaterialBlockLookup::Tick();
    ASSERT_TRUE(r->PropertyBlock().GetFloat(ShaderConst::EmissionToogle(), f));
    EXPECT_FLOAT_EQ(f, 1);
    ASSERT_TRUE(r->PropertyBlock().GetColor(ShaderConst::EmissionColor(), c));
    EXPECT_EQ(c, car->CarData()->HighlightColor());
    // One UnHighlight undoes both calls above: highlighting is a state, not a count.
    car->Look().UnHighlight();
    EXPECT_FALSE(r->HasPropertyBlock());
    EXPECT_FALSE(car->Look().IsHighlighted());
}

TEST_F(CarControllerTest, PreviewParentingZeroesTheLocalPoseAndAddsTheOffset) {
    auto* car = road.CarTemplate(kSedan).Instantiate(road.world.Scene()).GetComponent<CarController>();
    engine::Transform& cell = road.world.Scene().CreateObject("Cell").GetTransform();
    cell.SetPosition({3, 2, 1});
    // A place far from the cell, to show that parenting drops the old position instead of keeping
    // the car where it was in the world.
    car->GetTransform().SetPosition({9, 9, 9});
    car->ParentTo(cell);
    EXPECT_EQ(car->GetTransform().Parent(), &cell);
    EXPECT_EQ(car->GetTransform().LocalPosition(), glm::vec3(0));
    car->AdjustPreviewPosition(car->CarData()->PreviewOffset());
    // The cell is neither turned nor scaled, so the offset adds directly: (3, 2, 1) lowered by 1
    // gives (3, 1, 1).
    EXPECT_EQ(car->GetTransform().Position(), glm::vec3(3, 1, 1));
}

TEST_F(CarControllerTest, TheCrashTriggerReportsAnotherCarsBodyOnlyWhileTheCarIsInService) {
    const auto& lanes = road.BuildLanes(1);
    // Speed 0, and only the physics is stepped below, so both cars stay where the test puts them.
    CarController* a = road.Car(kSedan, lanes[0], 20, 0);
    CarController* b = road.Car(kSedan, lanes[0], 60, 0);
    std::vector<CarController*> seen;
    a->_crashTrigger->OnEnter.Subscribe([&](engine::Collider* col) {
        // The collider may sit on a child such as the body, so the car it belongs to is looked for
        // upwards through the parents.
        seen.push_back(col->GetSceneObject().GetComponentInParent<CarController>());
    });
    engine::PhysicsWorld& physics = road.world.engine.Physics();
    physics.Step(0.02f);
    const size_t own = seen.size();  // the trigger also reports its own car's colliders (ignored by PerformCrash)
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&](CarController* c) { return c == a; }));

    // B's body 0.05 inside A's trigger (bodies 4.6 long, triggers 0.1 longer each end).
    b->GetTransform().SetPosition({a->Position().x, 0.8f, a->Position().z + 4.6f + 0.05f});
    physics.Step(0.02f);
    ASSERT_GT(seen.size(), own);
    // Searched from `own` on, since the reports before it were checked to be A's own.
    EXPECT_TRUE(std::find(seen.begin() + static_cast<long>(own), seen.end(), b) != seen.end());

    // Out of service: no reports.
    b->GetTransform().SetPosition({a->Position().x, 0.8f, 80});
    physics.Step(0.02f);
    a->Decommission(false);
    const size_t before = seen.size();
    // The same distance that was reported above, 4.65 between the cars, so A's being out of
    // service is the only difference.
    b->GetTransform().SetPosition({a->Position().x, 0.8f, a->Position().z + 4.65f});
    physics.Step(0.02f);
    EXPECT_EQ(seen.size(), before);
}

TEST_F(CarControllerTest, WithTheGamesLayersCarsPassThroughEachOtherAndTheCrashTriggerReportsTheContact) {
    engine::PhysicsWorld& physics = road.world.engine.Physics();
    // The collision layers come from the game's own settings and are loaded before any body is
    // made. The cars' layer is 10, and the check below makes sure that it doesn't collide with
    // itself.
    physics.ApplySettings(road.world.engine.Assets().Load<engine::PhysicsSettings>("physics/PhysicsSettings"));
    ASSERT_FALSE(physics.LayersCollide(10, 10));
    engine::SceneObject& ground = road.world.Scene().CreateObject("Ground");
    ground.SetLayer(9);
    // One thick with its middle at -0.5, so the top of the road is at y 0; it covers z -100 to
    // 300, well beyond the drive.
    ground.GetTransform().SetPosition({0, -0.5f, 100});
    ground.AddComponent<engine::BoxCollider>()->SetSize({40, 1, 400});

    const auto& lanes = road.BuildLanes(1);
    CarController* standing = road.Car(kSedan, lanes[0], 40, 0);
    CarController* car = road.Car(kSedan, lanes[0], 20, 18);
    // Out of the lane's chain, so the standing car is no longer its neighbour ahead.
    Levels::TrafficDriver::HolderOf(*car)->DoUnlink();
    car->SetHasPlayer(true);  // driven straight on, whatever is ahead
    car->Ride().SetPlayerInput(0, 1);
    // A set, because only which colliders were reported matters here, not how often.
    std::set<engine::Collider*> seen;
    car->_crashTrigger->OnEnter.Subscribe([&](engine::Collider* col) { seen.insert(col); });
    Tests::SetCarObserver({0, 0, 40});
    // 150 steps of 0.02 s. At 18 the car gets at most 54 further, to z 74, which leaves ample room
    // to pass the one at 40.
    road.Steps(150);  // 3 s at up to 18

    EXPECT_GT(car->Position().z, standing->CarBounds().Max().z + 5) << "not blocked by the other car";
    EXPECT_FLOAT_EQ(car->Position().y, 0.8f);
    EXPECT_EQ(seen.count(standing->_colliders[0]), 1u) << "the other car's body";
    EXPECT_EQ(seen.count(ground.GetComponent<engine::BoxCollider>()), 0u) << "never the road";
    // The car's own colliders are reported too, so both cars are allowed as owners, but nothing
    // else is.
    for (engine::Collider* col : seen) {
        CarController* owner = col->GetSceneObject().GetComponentInParent<CarController>();
        EXPECT_TRUE(owner == car || owner == standing);
    }
}

// ---- the catalogue's templates -------------------------------------------------

struct Measured {
    std::string id;
    // The size of the body collider and not of CarBounds, which is enlarged by 1.15 and would blur
    // the comparison between models.
    glm::vec3 size;
};

TEST_F(CarControllerTest, EveryCatalogueCarHasATemplateThatDrivesOnA4WideLane) {
    auto& list = road.world.engine.Assets().Load<Data::CarDataList>("cars/CarDataList");
    ASSERT_EQ(list.TotalCarCount(), 8);
    const auto& lanes = road.BuildLanes(3);
    std::vector<Measured> sizes;
    std::set<const engine::Template*> templates;
    float z = 10;
    for (Data::CarData* data : list.AllCars()) {
        SCOPED_TRACE(data->Id());
        ASSERT_NE(data->Prefab(), nullptr);
        // A set of template pointers: the count of 8 at the end shows that no two models share a
        // template.
        templates.insert(data->Prefab());
        CarController* car = road.Car(*data->Prefab(), lanes[1], z);
        ASSERT_NE(car, nullptr);
        z += 20;
        EXPECT_EQ(car->CarData(), data);
        EXPECT_NE(car->CarConductData(), nullptr) << "the player can land on every car";
        EXPECT_GE(car->CarSpeed(), data->SpeedMin());
        EXPECT_LE(car->CarSpeed(), data->SpeedMax());
        EXPECT_EQ(car->GetSceneObject().Layer(), 10);
        ASSERT_NE(car->_cc, nullptr);
        // The mover has to sit on the root, as the body, the trigger and the labels only follow
        // the car through their parent.
        EXPECT_EQ(&car->_cc->GetSceneObject(), &car->GetSceneObject()) << "_cc moves the root";
        EXPECT_EQ(car->GetSceneObject().GetComponent<engine::Rigidbody>(), nullptr) << "no body on the root";
        ASSERT_EQ(car->_colliders.size(), 1u);
        EXPECT_NE(dynamic_cast<engine::MeshCollider*>(car->_colliders[0]), nullptr);
        EXPECT_EQ(car->_colliders[0]->GetSceneObject().Layer(), 10);
        EXPECT_FALSE(car->_colliders[0]->IsTrigger());
        ASSERT_NE(car->_crashTrigger, nullptr);
        engine::SceneObject& trig = car->_crashTrigger->GetSceneObject();
        // The trigger has a layer of its own, apart from the cars' 10. Cars pass through each
        // other on theirs, so the contact has to be reported on another.
        EXPECT_EQ(trig.Layer(), 12);
        ASSERT_NE(trig.GetComponent<engine::Collider>(), nullptr);
        EXPECT_TRUE(trig.GetComponent<engine::Collider>()->IsTrigger());
        ASSERT_NE(trig.GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_TRUE(trig.GetComponent<engine::Rigidbody>()->IsKinematic());
        EXPECT_NE(car->_playerAttachmentPoint, nullptr);
        EXPECT_EQ(car->_highlightRenderers.size(), 2u);
        // Parts that must be hidden on a car fresh in service. NewCarLabel is not among them,
        // since it shows while a model is locked.
        for (const char* name : {"Warning", "NewCarInGalleryLabel", "Skidmarks", "HookTrace", "StealCarProgressBar"})
            EXPECT_FALSE(Active(Child(car, name))) << name;

        const Levels::Bounds b = car->CarBounds();
        EXPECT_LT(b.Size().x, 4.0f) << "fits a lane";
        // The enlarged box must clear the road as well. For the sedan, with its box computed at
        // the origin, the middle is at 0.8 + 0.15 = 0.95 and half the height is 0.805, which
        // leaves 0.145.
        EXPECT_GT(b.Min().y, 0.0f) << "above the road";
        EXPECT_LE(b.Min().z, car->Position().z);
        // The capsule stays inside the body's footprint and above the road.
        const Levels::Bounds capsule = car->_cc->bounds();
        // Compared with the collider itself: a capsule within CarBounds could still stick out of
        // the body by the 1.15 margin.
        const Levels::Bounds body = car->_colliders[0]->bounds();
        EXPECT_LE(capsule.Size().x, body.Size().x);
        EXPECT_GT(capsule.Min().y, 0.0f);
        EXPECT_GE(capsule.Min().z, body.Min().z);
        EXPECT_LE(capsule.Max().z, body.Max().z);
        sizes.push_back({data->Id(), body.Size()});
    }
    EXPECT_EQ(templates.size(), 8u);
    // Reads the entry it finds without a check, so the id must be one that the loop above has
    // stored.
    auto of = [&](const std::string& id) {
        return std::find_if(sizes.begin(), sizes.end(), [&](const Measured& m) { return m.id == id; })->size;
    };
    for (const Measured& m : sizes) {
        // The bus can't be 4 longer than itself, so it is left out of its own comparison.
        if (m.id == "bus") continue;
        EXPECT_GT(of("bus").z, m.size.z + 4) << "the bus is long: " << m.id;
    }
    EXPECT_LT(of("coupe").y, of("sedan").y) << "the coupe is low";
    EXPECT_LT(of("coupe").z, of("sedan").z) << "and short";
}

}  // namespace
