// The feel of a car: the skid curve bending the path of a skidding car and
// the marks it lays, the landing shake (which waits out a pause) and the
// squash, and the curve follower. Real cars from their templates, moved by
// their own motion pipeline.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarLandingShake.h"
#include "cars/CarLook.h"
#include "cars/CarMotion.h"
#include "cars/CarRide.h"
#include "cars/CarSquashEffect.h"
#include "cars/CurveSkidding.h"
#include "cars/StealProgressBar.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/EulerAngles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "player/AnimationCurveHook.h"
#include "player/Player.h"
#include "support/PlayerTestWorld.h"

// Named apart: the test sources are compiled in batches, several to a file.
namespace car_feel_test {
namespace {

using Cars::CarController;
using engine::Curve;
using UpdateSys::UpdateSystem;

constexpr const char* kTaxi = "cars/templates/Taxi";
constexpr double kFrame = 1.0 / 60.0;

bool Active(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
engine::Transform& Model(const CarController* car) {
    engine::Transform* t = car->GetTransform().Find("Model");
    EXPECT_NE(t, nullptr) << "every car template has a model root";
    return *t;
}
std::vector<engine::TrailRenderer*> Trails(const CarController* car) {
    std::vector<engine::TrailRenderer*> trails;
    car->_skidmarks->GetComponentsInChildren(trails, true);
    return trails;
}
float Yaw(const engine::Transform& t) { return engine::QuatToEuler(t.LocalRotation()).y; }

// A car driven as the player's car without a rider: straight on at its
// speed, steered by nobody.
CarController* DrivenCar(Tests::PlayerTestWorld& w, int lane, float speed) {
    CarController* car = w.Car(lane, 20, speed, kTaxi);
    car->SetHasPlayer(true);
    car->Ride().SetPlayerInput(0, 1);
    return car;
}

TEST(CarFeelTest, ASkiddingCarsPathBendsByItsCurveAndSlowsWhileACarThatDoesNotSkidDrivesStraightOn) {
    Tests::PlayerTestWorld w;
    CarController* skidding = DrivenCar(w, 0, 15);
    CarController* straight = DrivenCar(w, 2, 15);
    ASSERT_NE(skidding->_curve, nullptr) << "the template carries its skid curve";
    Animations::CurveSkidding& curve = *skidding->_curve;
    // A push of 3 to the right for the first half second, then 3 to the left.
    curve._lerpCurve = Curve({{0, 3}, {0.5f, 3}, {0.52f, -3}}, Curve::Interpolation::Linear);
    curve._power = 1;
    w.Steps(25);  // both up to speed
    const glm::vec3 a0 = skidding->Position(), b0 = straight->Position();

    skidding->SetSkidding(true);
    w.Steps(25);  // half a second of skidding: pushed right
    const glm::vec3 a1 = skidding->Position();
    EXPECT_NEAR(curve.Timer(), 0.5f, 1e-4f) << "seconds of skidding";
    EXPECT_GT(a1.x - a0.x, 0.5f);
    w.Steps(50);  // a second of the push to the left: back past where it started
    const glm::vec3 a2 = skidding->Position();
    EXPECT_LT(a2.x, a0.x - 0.5f);
    // The forward part is cut every step: it crawls, at a small share of the other's pace.
    const float aForward = a2.z - a0.z, bForward = straight->Position().z - b0.z;
    EXPECT_GT(bForward, 15 * 1.5f * 0.9f) << "1.5 s at 15";
    EXPECT_LT(aForward, 0.15f * bForward);
    EXPECT_NEAR(straight->Position().x, b0.x, 0.02f) << "no skid, no bend";

    // Skidding again later goes on along the curve where it stopped (the
    // left push), it does not start over (the right push).
    skidding->SetSkidding(false);
    w.Steps(50);
    EXPECT_NEAR(curve.Timer(), 1.5f, 1e-4f) << "the time stands while the car does not skid";
    const float x3 = skidding->Position().x;
    skidding->SetSkidding(true);
    w.Steps(10);
    EXPECT_LT(skidding->Position().x, x3 - 0.1f);
}

TEST(CarFeelTest, ACarBeingStolenLaysWanderingMarksOnTheRoadBehindItsRearWheelsThatFadeOnceItStops) {
    Tests::PlayerTestWorld w;
    CarController* taxi = w.Car(1, 20, 15, kTaxi);
    taxi->CarData()->_stealTime = 2;
    taxi->_stealCarProgressBar->SetFillDuration(2);
    w.Spawn(taxi);
    w.Press();
    ASSERT_TRUE(taxi->IsSkidding()) << "a car being stolen skids";
    w.Frames(100, kFrame);
    EXPECT_TRUE(Active(taxi->_skidmarks.Get()));
    EXPECT_TRUE(taxi->Look().IsLayingSkidmarks());
    const std::vector<engine::TrailRenderer*> trails = Trails(taxi);
    ASSERT_EQ(trails.size(), 2u) << "one behind each rear wheel";
    for (const engine::TrailRenderer* t : trails) {
        ASSERT_GE(t->PointCount(), 3);
        glm::vec3 lo, hi;
        ASSERT_TRUE(t->WorldBounds(lo, hi));
        EXPECT_LT(hi.y, 0.3f) << "on the road";
        EXPECT_LT(lo.z, taxi->Position().z) << "behind the car";
        EXPECT_GT(hi.x - lo.x, 0.5f) << "the marks swing with the skid";
    }

    // The steal's wait is over: no new marks, the old ones fade and their object hides.
    ASSERT_GT(w.FramesUntil([&] { return !taxi->IsSkidding(); }, 60), 0);
    EXPECT_FALSE(taxi->Look().IsLayingSkidmarks());
    w.Frames(30, kFrame);
    std::vector<int> counts;
    for (const engine::TrailRenderer* t : trails) counts.push_back(t->PointCount());
    w.Frames(30, kFrame);
    for (size_t i = 0; i < trails.size(); ++i) EXPECT_LE(trails[i]->PointCount(), counts[i]) << "no new marks";
    EXPECT_TRUE(Active(taxi->_skidmarks.Get())) << "still fading";
    ASSERT_GT(w.FramesUntil([&] { return !Active(taxi->_skidmarks.Get()); }, 60 * 4), 0);
    for (const engine::TrailRenderer* t : trails) EXPECT_EQ(t->PointCount(), 0);
}

// The shake's curve made a straight line, so the turn reads the time: 10° × t.
struct ShakeWorld {
    Tests::PlayerTestWorld w;
    CarController* car = w.Car(1, 20, 0, kTaxi);
    Animations::CarLandingShake* shake = car->GetSceneObject().GetComponent<Animations::CarLandingShake>();

    ShakeWorld() {
        EXPECT_NE(shake, nullptr);
        EXPECT_EQ(shake->_transform, &Model(car)) << "it turns the model root";
        shake->_shakeCurve = Curve({{0, 0}, {1, 1}}, Curve::Interpolation::Linear);
        shake->_shakePower = 10;
        shake->_animDuration = 1;
    }
    double Now() { return w.engine().GetClock().Time(); }
    void RunFor(double seconds) {
        const double end = Now() + seconds;
        while (Now() < end - 1e-9) w.Frames(1, kFrame);
    }
};

TEST(CarFeelTest, TheLandingShakeTurnsTheModelAlongItsCurveAndAPauseDelaysItByThePausesLength) {
    ShakeWorld s;
    engine::Transform& model = Model(s.car);
    s.car->PlayerAttached.Fire();
    const double start = s.Now();
    s.RunFor(0.3);
    EXPECT_NEAR(Yaw(model), 3.0f, 0.25f);
    EXPECT_NEAR(engine::QuatToEuler(model.LocalRotation()).x, 0, 1e-3) << "only about the vertical";

    UpdateSystem::SetIsPaused(true);
    s.RunFor(0.5);
    EXPECT_NEAR(Yaw(model), 3.0f, 0.25f) << "held while paused";
    UpdateSystem::SetIsPaused(false);
    EXPECT_NEAR(s.shake->StartTime() - start, 0.5, 2 * kFrame) << "the start moved on by the pause";
    s.RunFor(0.3);
    EXPECT_NEAR(Yaw(model), 6.0f, 0.4f) << "0.6 s of shaking in 1.1 s";
    s.RunFor(1.0);
    EXPECT_NEAR(Yaw(model), 10.0f, 1e-3f) << "the end";
    EXPECT_TRUE(UpdateSystem::IsLive(s.shake)) << "it holds the end until the car is put away";
    s.car->Decommission(true);
    s.w.Frames(1, kFrame);
    EXPECT_FALSE(UpdateSystem::IsLive(s.shake));
}

TEST(CarFeelTest, ACarPutAwayMidEffectComesBackWithItsModelAtTheEffectsEnd) {
    ShakeWorld s;
    s.shake->_shakeCurve = Curve({{0, 0}, {0.5f, 1}, {1, 0}}, Curve::Interpolation::Linear);
    engine::Transform& model = Model(s.car);
    s.car->PlayerAttached.Fire();
    s.RunFor(0.3);
    ASSERT_GT(Yaw(model), 4.0f);
    ASSERT_NE(model.LocalScale(), glm::vec3(1.0f)) << "squashing too";
    s.car->Decommission(true);  // the level is cleared mid-landing
    EXPECT_NEAR(Yaw(model), 0, 1e-3f);
    EXPECT_EQ(model.LocalScale(), glm::vec3(1.0f));
}

TEST(CarFeelTest, AnInactiveCarDoesNotShake) {
    ShakeWorld s;
    s.shake->GetSceneObject().SetActive(false);
    s.car->PlayerAttached.Fire();
    EXPECT_FALSE(UpdateSystem::IsLive(s.shake));
}

TEST(CarFeelTest, TheSquashScalesTheModelsWidthAndHeightAlongTheirCurvesAndStopsAtTheEnd) {
    Tests::PlayerTestWorld w;
    CarController* car = w.Car(1, 20, 0, kTaxi);
    auto* squash = car->GetSceneObject().GetComponent<Animations::CarSquashEffect>();
    ASSERT_NE(squash, nullptr);
    engine::Transform& model = Model(car);
    ASSERT_EQ(squash->_manipulationObj, &model);
    squash->_xScale = Curve({{0, 1}, {1, 2}}, Curve::Interpolation::Linear);
    squash->_yScale = Curve({{0, 1}, {1, 0.5f}}, Curve::Interpolation::Linear);
    squash->_duration = 1;
    model.SetLocalScale({1, 1, 1.3f});

    car->PlayerAttached.Fire();
    const double start = w.engine().GetClock().Time();
    while (w.engine().GetClock().Time() - start < 0.25 - 1e-9) w.Frames(1, kFrame);
    EXPECT_NEAR(model.LocalScale().x, 1.25f, 0.02f);
    EXPECT_NEAR(model.LocalScale().y, 0.875f, 0.01f);
    EXPECT_FLOAT_EQ(model.LocalScale().z, 1.3f) << "the depth stays";
    ASSERT_GT(w.FramesUntil([&] { return !UpdateSystem::IsLive(squash); }, 60), 0) << "it stops once t reaches 1";
    EXPECT_GE(w.engine().GetClock().Time() - start, 1.0 - 1e-9);
    // The last frame's scale, read a little past t = 1, where the curves hold their ends.
    EXPECT_EQ(model.LocalScale(), glm::vec3(2, 0.5f, 1.3f));
    model.SetLocalScale({1, 1, 1});
    w.Frames(5, kFrame);
    EXPECT_EQ(model.LocalScale(), glm::vec3(1.0f)) << "nothing scales it after the end";
}

TEST(CarFeelTest, TheCurveFollowerFliesFromOneTransformToTheOtherSwingingAsideByItsCurve) {
    Tests::PlayerTestWorld w;
    engine::Scene& scene = w.Scene();
    engine::Transform& a = scene.CreateObject("A").GetTransform();
    engine::Transform& b = scene.CreateObject("B").GetTransform();
    b.SetPosition({0, 0, 10});
    auto* hook = scene.CreateObject("Hook").AddComponent<Animations::AnimationCurveHook>();
    hook->targetA = &a;
    hook->targetB = &b;
    hook->LerpCurve = Curve({{0, 0}, {0.5f, 1}, {1, 0}}, Curve::Interpolation::Linear);
    hook->lerpOffset = {2, 0, 0};
    hook->lerpTime = 1;
    for (int i = 0; i < 30; ++i) w.Frames(1, kFrame);
    EXPECT_NEAR(hook->Timer(), 0.5f, 1e-4f);
    glm::vec3 p = hook->GetTransform().Position();
    EXPECT_NEAR(p.z, 5, 1e-3);
    EXPECT_NEAR(p.x, 2, 1e-3) << "the swing at its widest";
    w.Frames(60, kFrame);
    EXPECT_FLOAT_EQ(hook->Timer(), 1) << "held at the flight's length";
    p = hook->GetTransform().Position();
    EXPECT_NEAR(glm::distance(p, b.Position()), 0, 1e-4);
    b.SetPosition({3, 0, 12});
    w.Frames(1, kFrame);
    EXPECT_NEAR(glm::distance(hook->GetTransform().Position(), b.Position()), 0, 1e-4) << "it stays with its target";

    // A flight of no length is at its end at once.
    hook->lerpTime = 0;
    w.Frames(1, kFrame);
    EXPECT_TRUE(std::isfinite(hook->GetTransform().Position().x));
    EXPECT_NEAR(glm::distance(hook->GetTransform().Position(), b.Position()), 0, 1e-4);
}

}  // namespace
}  // namespace car_feel_test
