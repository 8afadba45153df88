// Stealing a locked car: the timed routine in game time, the progress bar,
// the unlock through the car selection, a release before the end, the
// tutorial's end at the first steal and the warning countdown after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldAnchor.h"
#include "support/AllocationCounter.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "player/Player.h"
#include "cars/StealProgressBar.h"
#include "progression/PlayerProfile.h"
#include "support/PlayerTestWorld.h"
#include "cars/CarRide.h"
#include "cars/CarSteal.h"

namespace {

using Cars::CarController;
using GM::Hub;
using PlayerControl::Player;

constexpr const char* kTaxi = "cars/templates/Taxi";
constexpr double kFrame = 1.0 / 60.0;

bool Active(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
engine::SceneObject* Child(const CarController* car, const std::string& name) {
    engine::Transform* t = car->GetTransform().Find(name);
    return t ? &t->GetSceneObject() : nullptr;
}

class CarPlayerSideStealTest : public ::testing::Test {
protected:
    Tests::PlayerTestWorld w;
    engine::SceneObject& listener = w.Scene().CreateObject("Listener");
    std::vector<double> unlocks;  // game time of each CarUnlocked

    void SetUp() override {
        // The car selection unlocks the initial sedan at its start and every
        // model named by CarUnlocked.
        w.AddCarSelection();
        ASSERT_TRUE(Profile::PlayerProfile::IsCarUnlocked("sedan"));
        ASSERT_FALSE(Profile::PlayerProfile::IsCarUnlocked("taxi"));
        Hub::CarUnlocked.Subscribe([this](const std::string&) { unlocks.push_back(Now()); }).AddTo(listener);
    }

    double Now() { return w.engine().GetClock().Time(); }
    // A locked taxi that takes `stealTime` to steal, with the character on it holding the touch.
    CarController* StealTaxi(float stealTime, Player** rider = nullptr, int lane = 1) {
        CarController* taxi = w.Car(lane, 20, 10, kTaxi);
        taxi->CarData()->_stealTime = stealTime;
        taxi->_stealCarProgressBar->SetFillDuration(stealTime);
        Player* p = w.Spawn(taxi);
        w.Press();
        if (rider) *rider = p;
        return taxi;
    }
    // Frames of 1/60 s until `seconds` of game time have gone by since `from`.
    void RunUntil(double from, double seconds) {
        while (Now() - from < seconds - 1e-9) w.Frames(1, kFrame);
    }
};

class CarPlayerSideStealTimeTest : public CarPlayerSideStealTest, public ::testing::WithParamInterface<float> {};

// With the game clock slowed down, the steal takes longer in real time.
TEST_P(CarPlayerSideStealTimeTest, HeldToTheEndTheCarIsUnlockedTheStealTimeAndAFifthOfASecondLaterInGameTime) {
    const float timeScale = GetParam();
    w.engine().GetClock().SetTimeScale(timeScale);
    const double realStart = w.engine().GetClock().UnscaledTime();
    const double start = Now();
    CarController* traffic = w.Car(0, -40, 0, kTaxi);
    ASSERT_TRUE(Active(Child(traffic, "NewCarLabel")));
    CarController* taxi = StealTaxi(3);
    UI::StealProgressBar* bar = taxi->_stealCarProgressBar;
    EXPECT_TRUE(taxi->IsSkidding()) << "a car being stolen skids";
    EXPECT_TRUE(Active(bar->ProgressBar()));
    EXPECT_FALSE(Active(bar->ImageDone()));

    RunUntil(start, 3.15);
    EXPECT_TRUE(unlocks.empty());
    EXPECT_FALSE(taxi->IsSkidding()) << "the wait is over";
    EXPECT_FALSE(Active(bar->ProgressBar()));
    RunUntil(start, 3.25);
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_NEAR(unlocks[0] - start, 3.2, 2 * kFrame * timeScale);
    EXPECT_NEAR(w.engine().GetClock().UnscaledTime() - realStart, 3.25 / timeScale, 2 * kFrame);

    EXPECT_TRUE(Profile::PlayerProfile::IsCarUnlocked("taxi"));
    EXPECT_TRUE(taxi->CarData()->FlagNewCarInPreview());
    EXPECT_FALSE(Active(Child(traffic, "NewCarLabel"))) << "every taxi drops its new-car label";
    EXPECT_TRUE(Active(bar->ImageDone()));
    EXPECT_FALSE(taxi->Steal().IsStealing());
    EXPECT_TRUE(taxi->HasPlayer()) << "the ride goes on";

    // An unlocked model's bar goes for good at the level's clean-up.
    Hub::LevelCleanUp.Fire();
    EXPECT_FALSE(bar->Prefab()->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(CarStealTimeScales, CarPlayerSideStealTimeTest, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param == 1.0f ? "NormalTime" : "HalfTime"; });

TEST_F(CarPlayerSideStealTest, JumpingFromTheFirstCarAndHookingALockedOneStealsItWhileTheTouchIsHeld) {
    CarController* sedan = w.Car(1, 0, 15);
    Player* p = w.Spawn(sedan);
    w.Frames(2);
    w.Press();
    w.Frames(2);
    w.Release();
    w.Frames(1);
    ASSERT_FALSE(p->AttachedToCar);
    CarController* taxi = w.Car(1, 14, 15, kTaxi);
    taxi->CarData()->_stealTime = 3;
    std::vector<std::string> ids;
    Hub::CarID.Subscribe([&](const std::string& id) { ids.push_back(id); }).AddTo(listener);
    ASSERT_GT(w.FramesUntil([&] { return p->JumpTarget() == taxi; }, 10), 0);
    w.Press();
    ASSERT_GT(w.FramesUntil([&] { return p->AttachedToCar; }, 60), 0);
    EXPECT_EQ(p->CarController(), taxi);
    EXPECT_EQ(ids, std::vector<std::string>{"taxi"});
    const double landed = Now();

    RunUntil(landed, 3.3);
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_NEAR(unlocks[0] - landed, 3.2, 2 * kFrame);
    EXPECT_TRUE(Profile::PlayerProfile::IsCarUnlocked("taxi"));
    EXPECT_TRUE(p->AttachedToCar) << "the ride goes on";
    EXPECT_FALSE(sedan->HasPlayer());
    EXPECT_FALSE(sedan->Steal().IsStealing()) << "the unlocked sedan had nothing to steal";
}

// The bar as drawn: the car's own canvas lays out a widget kept over the
// roof as the camera sees it, the two drawn fills follow the steal and the
// done mark replaces the bar at the end, without allocating on the way.
TEST_F(CarPlayerSideStealTest, TheDrawnBarStaysOverTheCarFollowsTheStealAndEndsInTheDoneMark) {
    const glm::vec2 screen(540, 960);
    engine::SceneObject& cameraObject = w.Scene().CreateObject("Camera");
    auto* camera = cameraObject.AddComponent<engine::Camera>();
    const double start = Now();
    CarController* taxi = StealTaxi(3);
    UI::StealProgressBar* bar = taxi->_stealCarProgressBar;
    auto* canvas = bar->Prefab()->GetComponent<engine::Canvas>();
    engine::Transform* widgetAt = bar->Prefab()->GetTransform().Find("Widget");
    ASSERT_TRUE(canvas && widgetAt);
    engine::SceneObject* widget = &widgetAt->GetSceneObject();
    auto* rect = widget->GetComponent<engine::RectTransform>();
    auto* anchor = widget->GetComponent<engine::WorldAnchor>();
    ASSERT_TRUE(rect && anchor && anchor->target.Get() == &taxi->GetTransform());
    auto* carFill = bar->FillCarImage()._image->GetComponent<engine::Image>();
    auto* lineFill = bar->FillLineImage()._image->GetComponent<engine::Image>();
    ASSERT_TRUE(carFill && lineFill);

    // Laid out as a frame draws it; whether each image is in the draw list.
    auto Drawn = [&](const engine::Graphic* g) {
        for (const auto& item : canvas->Items())
            if (item.graphic == g) return true;
        return false;
    };
    auto ExpectOverTheCar = [&](const char* when) {
        cameraObject.GetTransform().SetPosition(taxi->Position() + glm::vec3(0, 5, -9));
        canvas->Layout(screen);
        const glm::vec3 roof = taxi->GetTransform().TransformPoint(anchor->worldPoint);
        EXPECT_GT(roof.y, taxi->Position().y + 1) << when;
        const glm::vec4 clip = camera->ViewProjection(screen.x / screen.y) * glm::vec4(roof, 1);
        const glm::vec2 want = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * canvas->Size();
        // The pivot is the widget's bottom middle.
        const engine::UiRect& r = rect->CanvasRect();
        EXPECT_TRUE(anchor->OnScreen()) << when;
        EXPECT_NEAR(r.min.x + r.size.x / 2, want.x, 0.5f) << when;
        EXPECT_NEAR(r.min.y, want.y, 0.5f) << when;
    };

    ExpectOverTheCar("at the start");
    EXPECT_TRUE(Drawn(carFill) && Drawn(lineFill));
    EXPECT_FLOAT_EQ(carFill->fillAmount, 1);

    RunUntil(start, 1.5);
    ExpectOverTheCar("halfway, 15 units on");
    EXPECT_NEAR(carFill->fillAmount, 0.5f, (0.02 + kFrame) / 3 + 1e-3);
    EXPECT_EQ(carFill->fillAmount, bar->FillCarImage().FillAmount());
    EXPECT_EQ(lineFill->fillAmount, bar->FillLineImage().FillAmount());

    // A second of the steal, laid out every frame, allocates nothing.
    long allocations = 0;
    {
        Tests::AllocationCounter counter;
        for (int i = 0; i < 60; ++i) {
            w.Frames(1, kFrame);
            canvas->Layout(screen);
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_LT(carFill->fillAmount, 0.2f);

    RunUntil(start, 3.25);
    ASSERT_EQ(unlocks.size(), 1u);
    ExpectOverTheCar("done");
    EXPECT_FALSE(Drawn(carFill) || Drawn(lineFill)) << "the bar is gone";
    const engine::Transform* checkAt = bar->ImageDone()->GetTransform().Find("Check");
    const auto* check = checkAt ? checkAt->GetSceneObject().GetComponent<engine::Image>() : nullptr;
    ASSERT_TRUE(check);
    EXPECT_EQ(check->shape, engine::Image::Shape::Check);
    EXPECT_TRUE(Drawn(check)) << "the done mark shows";
}

TEST_F(CarPlayerSideStealTest, ReleasingBeforeTheEndLeavesTheModelLocked) {
    // Released during the wait, and during the fifth of a second after it.
    int lane = 0;
    for (const double releaseAt : {2.0, 3.1}) {
        SCOPED_TRACE(releaseAt);
        unlocks.clear();
        const double start = Now();
        Player* p = nullptr;
        CarController* taxi = StealTaxi(3, &p, lane++);
        RunUntil(start, releaseAt);
        ASSERT_TRUE(taxi->Steal().IsStealing());
        w.Release();
        w.Frames(1);
        EXPECT_FALSE(p->AttachedToCar);
        EXPECT_FALSE(taxi->Steal().IsStealing());
        EXPECT_FALSE(taxi->IsSkidding());
        EXPECT_FALSE(Active(taxi->_stealCarProgressBar->ProgressBar()));
        RunUntil(start, 5);
        EXPECT_TRUE(unlocks.empty());
        EXPECT_FALSE(Profile::PlayerProfile::IsCarUnlocked("taxi"));
        EXPECT_FALSE(taxi->CarData()->FlagNewCarInPreview());
        EXPECT_FALSE(Active(taxi->_stealCarProgressBar->ImageDone()));
        p->Decommission(true);

        // Stolen again, the bar shows full at once, not the abandoned steal's fill.
        Player* again = w.Spawn(taxi);
        w.Press();
        ASSERT_TRUE(taxi->Steal().IsStealing());
        EXPECT_FLOAT_EQ(taxi->_stealCarProgressBar->FillCarImage().FillAmount(), 1);
        EXPECT_FLOAT_EQ(taxi->_stealCarProgressBar->FillLineImage().FillAmount(), 1);
        w.Release();
        w.Frames(1);
        again->Decommission(true);
    }
}

// A steal's bar never outlives the car's stay on the road: an abandoned
// steal's root, left on, kept the car's canvas laid out while the car stood
// behind and idled in its pool, and a done mark came back with a reused car.
TEST_F(CarPlayerSideStealTest, ABarLeftByAStealIsGoneFromACarTakenAgainFromItsPool) {
    int lane = 0;
    for (const double releaseAt : {2.0, 3.3}) {  // the steal takes 3 s: abandoned, then stolen
        SCOPED_TRACE(releaseAt);
        const bool stolen = releaseAt > 3.2;
        const double start = Now();
        Player* p = nullptr;
        CarController* taxi = StealTaxi(3, &p, lane);
        UI::StealProgressBar* bar = taxi->_stealCarProgressBar;
        auto* canvas = bar->Prefab()->GetComponent<engine::Canvas>();
        ASSERT_TRUE(canvas);
        auto Shown = [&] {
            std::vector<engine::Canvas*> shown;
            engine::Canvas::InScene(w.Scene(), shown);
            return std::count(shown.begin(), shown.end(), canvas) > 0;
        };
        ASSERT_TRUE(Shown());
        RunUntil(start, releaseAt);
        w.Release();
        w.Frames(1);
        ASSERT_FALSE(p->AttachedToCar);
        EXPECT_EQ(bar->ImageDone()->ActiveSelf(), stolen);
        EXPECT_EQ(Shown(), stolen) << "the done mark stays over the car left behind; an empty bar does not";
        p->Decommission(true);

        taxi->Decommission(true);
        CarController* again = w.Car(lane++, 20, 10, kTaxi);
        ASSERT_EQ(again, taxi) << "the pool hands the same car out again";
        EXPECT_FALSE(bar->Prefab()->ActiveSelf());
        EXPECT_FALSE(bar->ImageDone()->ActiveSelf());
        EXPECT_FALSE(Shown());
        again->Decommission(true);
    }
}

TEST_F(CarPlayerSideStealTest, TheBarEmptiesOverItsFillDurationWhileTheCarIsUpdatedEachFrame) {
    const double start = Now();
    CarController* taxi = StealTaxi(3);
    UI::StealProgressBar* bar = taxi->_stealCarProgressBar;
    EXPECT_FLOAT_EQ(taxi->Steal().FillStartTimer(), 3);
    ASSERT_TRUE(Active(bar->Prefab()));

    RunUntil(start, 1.5);
    EXPECT_NEAR(taxi->Steal().FillStartTimer(), 1.5, 1e-3);
    // The fill follows on the physics steps: at most a frame and a step behind.
    EXPECT_NEAR(bar->FillCarImage().FillAmount(), 0.5f, (0.02 + kFrame) / 3 + 1e-3);
    EXPECT_EQ(bar->FillLineImage().FillAmount(), bar->FillCarImage().FillAmount());
    EXPECT_NEAR(bar->GetTransform().EulerAngles().x, 45.38, 0.1) << "tilted toward the camera";

    // The countdown runs on a second past its end, then the frame updates stop.
    RunUntil(start, 4.05);
    EXPECT_NEAR(taxi->Steal().FillStartTimer(), -1, 2 * kFrame);
    const float stopped = taxi->Steal().FillStartTimer();
    w.Frames(30);
    EXPECT_FLOAT_EQ(taxi->Steal().FillStartTimer(), stopped);
    EXPECT_FLOAT_EQ(bar->FillCarImage().FillAmount(), 0);

    // A bar with no duration (a model stolen at once) reads as empty, not as a division by 0.
    CarController* quick = w.Car(1, taxi->Position().z - 30, 0, kTaxi);  // behind, within reach of the character
    quick->_stealCarProgressBar->SetFillDuration(0);
    w.Steps(2);
    EXPECT_FLOAT_EQ(quick->_stealCarProgressBar->FillCarImage().FillAmount(), 0);
    EXPECT_FLOAT_EQ(quick->_stealCarProgressBar->FillLineImage().FillAmount(), 0);
}

TEST_F(CarPlayerSideStealTest, TheFirstLockedCarRiddenBeforeTheTutorialIsDoneEndsTheTutorialAtTheStartOfItsSteal) {
    Profile::PlayerProfile::SetIsTutorialDone(false);
    std::vector<std::string> order;
    Hub::FiveStepOn.Subscribe([&] { order.push_back("FiveStepOn"); }).AddTo(listener);
    Hub::FiveStepOff.Subscribe([&] { order.push_back("FiveStepOff"); }).AddTo(listener);
    Hub::CarID.Subscribe([&](const std::string& id) { order.push_back("CarID " + id); }).AddTo(listener);

    // An unlocked car while the tutorial runs: its hint goes off.
    CarController* sedan = w.Car(0, 20, 10);
    sedan->Ride().AttachPlayer(nullptr);
    EXPECT_EQ(order, std::vector<std::string>{"FiveStepOff"});
    EXPECT_FALSE(Profile::PlayerProfile::IsTutorialDone());

    order.clear();
    const double start = Now();
    StealTaxi(3);
    EXPECT_EQ(order, (std::vector<std::string>{"FiveStepOn", "CarID taxi"}));
    EXPECT_TRUE(Profile::PlayerProfile::IsTutorialDone()) << "at once, not when the steal completes";
    RunUntil(start, 3.3);
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(order.back(), "FiveStepOff") << "the tutorial is done by the end of the steal";
}

TEST_F(CarPlayerSideStealTest, AfterTheStealTheWarningShowsAtSevenSecondsAndTheEvasionCarSkidsAtNine) {
    const double start = Now();
    CarController* taxi = StealTaxi(3);  // warning time 6 of the evasion conduct
    engine::SceneObject* warning = Child(taxi, "Warning");
    ASSERT_NE(warning, nullptr);
    EXPECT_FLOAT_EQ(taxi->Ride().WarningTimes(), 9);

    RunUntil(start, 6.95);
    EXPECT_FALSE(Active(warning));
    RunUntil(start, 7.05);
    EXPECT_TRUE(Active(warning));
    RunUntil(start, 8.95);
    EXPECT_FALSE(taxi->IsSkidding());
    EXPECT_FALSE(Active(taxi->_skidmarks.Get()));
    RunUntil(start, 9.05);
    EXPECT_TRUE(taxi->IsSkidding());
    EXPECT_TRUE(Active(taxi->_skidmarks.Get()));
    EXPECT_TRUE(taxi->HasPlayer());
}

}  // namespace
