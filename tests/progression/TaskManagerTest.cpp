// The task system on a small label made in code, with task assets made in
// code: how a task is picked and set up, what each kind counts, when it
// completes and what completing it raises, and how the reward is counted up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/Hub.h"
#include "flow/JumpOutData.h"
#include "progression/ICarCatalogue.h"
#include "progression/PlayerProfile.h"
#include "progression/tasks/Challenges.h"
#include "progression/tasks/TaskManager.h"
#include "support/TestWorld.h"
#include "ui/TaskLabel.h"

namespace {

using GM::Hub;
using Profile::PlayerProfile;
using Profile::TaskManager;

struct View : Profile::ITaskView {
    Data::ITaskLabel* label = nullptr;
    float distance = 0;
    std::vector<std::string> played;
    std::vector<int> currency;
    bool labelActive = false;
    Data::ITaskLabel* Label() override { return label; }
    float DrivenDistance() override { return distance; }
    void PlayAnimation(std::string_view name) override { played.emplace_back(name); }
    void WriteCurrency(int balance) override { currency.push_back(balance); }
    void SetLabelActive(bool on) override { labelActive = on; }
};

// A catalogue entry. Its locked state is read from the profile at each call and not stored, so
// PlayerProfile::UnlockCar in the middle of a test changes what the steal task sees without
// touching the catalogue.
struct Car : Data::ITaskCar {
    Car(std::string i, std::string n) : id(std::move(i)), name(std::move(n)) {}
    std::string id, name;
    const std::string& Id() const override { return id; }
    bool IsUnlocked() const override { return PlayerProfile::IsCarUnlocked(id); }
    const std::string& NameCar() const override { return name; }
    engine::Template* ModelCarForTask() const override { return model; }
    // Stays null unless a test sets it; the Template belongs to that test, not to the car.
    engine::Template* model = nullptr;
};

struct Catalogue : engine::Asset, Data::ICarCatalogue {
    std::vector<Car> cars;
    int CarCount() const override { return static_cast<int>(cars.size()); }
    // The pointer goes into the vector and the index is not checked, so cars must not be
    // reassigned or grown once a manager may hold an entry.
    const Data::ITaskCar* CarAt(int i) const override { return &cars[static_cast<size_t>(i)]; }
};

// Holds the tasks as members, so they outlive the managers, which tests make as locals and which
// get the tasks as raw pointers. GoogleTest builds a new fixture for each test, so targets and
// timers inside the tasks start afresh.
class TaskManagerTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the label and its texts are objects of this world's
    // scene.
    Tests::TestWorld world;
    View view;
    UI::TaskLabel* label = nullptr;
    Data::ChallengeAttachCar hop;
    Data::ChallengeDriveDistance drive;
    Data::ChallengeStayOnCar stay;
    Data::ChallengeCrashCar crash;
    Data::ChallengeDestroyObstacle smash;
    Data::ChallengeUnlockCar steal;
    Catalogue catalogue;

    void SetUp() override {
        // Fixed seed, so that picks made at random come out the same on each run of a test.
        engine::Random::Seed(5);
        engine::SceneObject& root = world.Scene().CreateObject("Label");
        label = root.AddComponent<UI::TaskLabel>();
        label->_prefab = &root;
        // Makes a named text object under the label's root, so the label's fields point at real
        // components that the tests can read back.
        auto text = [&](const char* name) {
            engine::SceneObject& o = world.Scene().CreateObject(name, &root.GetTransform());
            o.AddComponent<engine::RectTransform>();
            return o.AddComponent<engine::Text>();
        };
        label->_textTaskPartOne = text("One");
        label->_textTaskPartTwo = text("Two");
        label->_textTaskPartThree = text("Three");
        label->_textCurrentValue = text("Current");
        label->_textSpace = text("Space");
        label->_textDesiredValue = text("Desired");
        label->_taskCurrencyValue = text("Reward");
        label->_fillCircleImage = world.Scene().CreateObject("Fill", &root.GetTransform()).AddComponent<engine::Image>();
        label->_imageDefault = world.Scene().CreateObject("Icon", &root.GetTransform()).AddComponent<engine::Image>();
        view.label = label;

        // The order here gives the tasks their numbers and rewards: hop is 0 and pays 50, drive 1
        // and 60, up to steal with 5 and 100. Rewards and loop bound have to follow if a task is
        // added.
        Data::TasksData* all[] = {&hop, &drive, &stay, &crash, &smash, &steal};
        const int rewards[] = {50, 60, 40, 70, 60, 100};
        for (int i = 0; i < 6; ++i) {
            all[i]->_challengeNumber = i;
            all[i]->_taskReward = rewards[i];
        }
        hop._textTaskPartOne = "Hop on";
        hop._textTaskPartThree = "cars";
        // Order matters, as the steal task is expected to name the first locked car. With the
        // sedan unlocked below that is the taxi, and after it the bus.
        catalogue.cars = {Car("sedan", "Family Sedan"), Car("taxi", "Yellow Cab"), Car("bus", "City Bus")};
        steal._allCarsList = &catalogue;
        PlayerProfile::UnlockCar("sedan");
    }

    // A manager over the given tasks, created as the game scene creates it.
    std::unique_ptr<TaskManager> Make(std::vector<Data::TasksData*> tasks) {
        // A test looks at the manager only after Subscribe has run as well; until then hub events
        // are not expected to reach it. Saved profile values have to be set before this call,
        // since the first pick depends on them.
        auto tm = std::make_unique<TaskManager>(view, std::move(tasks));
        tm->Subscribe();
        return tm;
    }
    // One run as the game plays it, with `during` in the middle, then the
    // results closed. Physics steps of 0.02 s run the task. The fall touches
    // the ground twice, as one that bounces onto the next ground piece does.
    void Run(TaskManager& tm, const std::function<void()>& during) {
        Hub::HideMainMenu.Fire();
        during();
        // One step after the events of the run, so that the task can take them in before the fall
        // ends it.
        tm.FixedStep(0.02f);
        Hub::PlayerHitGround.Fire();
        // The second touch must not count as another run: the session counter is expected to be 1,
        // not 2, after a single Run.
        Hub::PlayerHitGround.Fire();
        Hub::HideResultRaceScreen.Fire();
    }
    static void Steps(TaskManager& tm, int n) {
        for (int i = 0; i < n; ++i) tm.FixedStep(0.02f);
    }
};

// Also pins the label's starting state: the target of 3 appears both in the sentence and after the
// counter, the reward is 50 and the circle is empty.
TEST_F(TaskManagerTest, AFirstStartSetsUpTheFirstTaskOnTheLabel) {
    // A new profile's session counter (11) is above 1: the pick is made from
    // the empty buffer, so it is the first task of the list.
    auto tm = Make({&hop, &drive, &stay});
    EXPECT_EQ(tm->CurrentTask(), &hop);
    EXPECT_EQ(PlayerProfile::ChallangeSessionCounter(), 0);
    EXPECT_EQ(PlayerProfile::ChallengeNumber(), 0);
    EXPECT_EQ(tm->Buffer().size(), 3u);
    EXPECT_EQ(label->_textTaskPartOne->text, "Hop on");
    EXPECT_EQ(label->_textTaskPartTwo->text, "3");
    EXPECT_EQ(label->_textTaskPartThree->text, "cars");
    EXPECT_EQ(label->_textDesiredValue->text, "3");
    EXPECT_EQ(label->_taskCurrencyValue->text, "50");
    EXPECT_FLOAT_EQ(label->_fillCircleImage->fillAmount, 0);
}

TEST_F(TaskManagerTest, TheSavedTaskNumberIsResumedOrFallsBackToTheFirstTask) {
    struct Case {
        int saved, sessions;
        Data::TasksData* expected;
        // Whether setting up the manager logs exactly one warning. A replaced task whose two runs
        // are over is ordinary and logs none.
        bool warns;
    } cases[] = {
        {2, 1, &stay, false},  // one run done on it: resumed after a restart
        {9, 1, &hop, true},    // from a longer list: no such task
        {-1, 0, &hop, true},
        {2, 2, &hop, false},   // its two runs are over: a new pick from the empty buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved " << c.saved << ", sessions " << c.sessions);
        PlayerProfile::SetChallengeNumber(c.saved);
        PlayerProfile::SetChallangeSessionCounter(c.sessions);
        // Capturing has to begin before Make, because the warning comes while the manager is being
        // set up.
        engine::LogCapture log;
        // Made inside the loop, so each case starts with a new manager and an empty buffer;
        // otherwise the last case could not expect the first task.
        auto tm = Make({&hop, &drive, &stay});
        EXPECT_EQ(tm->CurrentTask(), c.expected);
        EXPECT_EQ(PlayerProfile::ChallengeNumber(), c.expected->_challengeNumber);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warns ? 1 : 0);
    }
}

TEST_F(TaskManagerTest, ATaskIsOfferedForTwoRunsAtMostAndOncePerCycle) {
    Tests::PastTheTutorial();
    auto tm = Make({&hop, &drive, &stay});
    Run(*tm, [] {});
    EXPECT_EQ(tm->CurrentTask(), &hop) << "not done in its first run: offered again";
    EXPECT_EQ(PlayerProfile::ChallangeSessionCounter(), 1);
    EXPECT_EQ(tm->Picks(), 1);
    Run(*tm, [] {});
    EXPECT_NE(tm->CurrentTask(), &hop) << "replaced after its second run";
    // The buffer still holds the task on offer: three entries at the start, and two once hop has
    // been taken out and one of the others picked.
    EXPECT_EQ(tm->Buffer().size(), 2u);
    EXPECT_EQ(PlayerProfile::ChallangeSessionCounter(), 0);
    EXPECT_EQ(tm->Picks(), 2);
    // The other two follow, each once; then the cycle starts over with the first.
    for (int i = 0; i < 4; ++i) Run(*tm, [] {});
    EXPECT_EQ(tm->CurrentTask(), &hop);
    EXPECT_EQ(tm->Buffer().size(), 3u);
}

TEST_F(TaskManagerTest, TheHopTaskLeavesOutTheSpawnCarAndPaysWhenTheResultsClose) {
    Tests::PastTheTutorial();
    PlayerProfile::SetInGameCurrency(100);
    auto tm = Make({&hop, &drive});
    uint64_t paid = 0;
    int reward = 0;
    // The lambda writes to locals of this test, so the subscription is disposed before they go out
    // of scope.
    auto sub = Hub::CurrencyIncrease.Subscribe([&](int r) {
        ++paid;
        reward = r;
    });
    Hub::HideMainMenu.Fire();
    EXPECT_TRUE(view.labelActive);
    EXPECT_EQ(view.played.back(), TaskManager::kShowOnStartAnimation);
    // Three landings count as two, since the one on the spawn car is left out. The circle then
    // stands at 2 of 3, and the next landing completes the task.
    for (int landing = 0; landing <= 2; ++landing) Hub::AddAttachValueCount.Fire();  // the spawn car and two more
    Steps(*tm, 1);
    EXPECT_FALSE(tm->ChallengeIsDone());
    EXPECT_EQ(label->_textCurrentValue->text, "2");
    EXPECT_NEAR(label->_fillCircleImage->fillAmount, 2.0f / 3.0f, 1e-6f);
    Hub::AddAttachValueCount.Fire();
    Steps(*tm, 1);
    EXPECT_TRUE(tm->ChallengeIsDone()) << "on the third landing";
    EXPECT_EQ(view.played.back(), TaskManager::kDoneInGameAnimation);
    // The target was 3 and the step is 1, so the task asks for 4 cars the next time it is offered.
    EXPECT_EQ(PlayerProfile::TaskHopOnCar(), 4) << "raised by its step";
    Hub::PlayerHitGround.Fire();
    EXPECT_FALSE(view.labelActive);
    EXPECT_EQ(paid, 0u) << "paid only when the results close";
    Hub::HideResultRaceScreen.Fire();
    EXPECT_EQ(paid, 1u);
    EXPECT_EQ(reward, 50);
    EXPECT_EQ(view.played.back(), TaskManager::kDoneAfterGameAnimation);
    // The balance moves in TaskManager::Frame, which this test never calls, so it stays at 100
    // even though the reward has been announced.
    EXPECT_EQ(PlayerProfile::InGameCurrency(), 100) << "counted up over the next frames";
    sub.Dispose();
}

TEST_F(TaskManagerTest, CrashAndSmashProgressIsKeptAcrossRunsOnlyForTheCurrentTask) {
    Tests::PastTheTutorial();
    PlayerProfile::SetChallangeSessionCounter(0);
    // The saved number picks by place in the list given to Make: 0 is expected to give crash here,
    // although SetUp numbered it 3.
    PlayerProfile::SetChallengeNumber(0);
    auto tm = Make({&crash, &smash});
    ASSERT_EQ(tm->CurrentTask(), &crash);
    Run(*tm, [] {
        Hub::AddCrashCarValueCount.Fire();
        Hub::AddCrashCarValueCount.Fire();
        Hub::AddDestroyValueCount.Fire();  // not this task's
    });
    EXPECT_EQ(PlayerProfile::ProgressTaskDestroyCar(), 2);
    EXPECT_EQ(PlayerProfile::ProgressTaskDestroyObstacle(), 0);
    ASSERT_EQ(tm->CurrentTask(), &crash) << "its second run";
    Hub::HideMainMenu.Fire();
    Steps(*tm, 1);
    EXPECT_EQ(label->_textCurrentValue->text, "2") << "the kept progress shows from the start";
    // The third crash overall: 2 kept from the first run and 1 now reach the target of 3.
    // Completion clears the kept progress and raises the target to 4.
    Hub::AddCrashCarValueCount.Fire();
    Steps(*tm, 1);
    EXPECT_TRUE(tm->ChallengeIsDone());
    EXPECT_EQ(PlayerProfile::ProgressTaskDestroyCar(), 0);
    EXPECT_EQ(PlayerProfile::TaskDestroyCar(), 4);
    Hub::AddCrashCarValueCount.Fire();
    EXPECT_EQ(PlayerProfile::ProgressTaskDestroyCar(), 0) << "a done task counts no more";
}

TEST_F(TaskManagerTest, TheDistanceTaskCompletesWhenTheRunFirstReachesItsTarget) {
    Tests::PastTheTutorial();
    PlayerProfile::SetChallangeSessionCounter(0);
    PlayerProfile::SetChallengeNumber(1);
    auto tm = Make({&hop, &drive});
    ASSERT_EQ(tm->CurrentTask(), &drive);
    EXPECT_FALSE(label->_textCurrentValue->Enabled()) << "the target text counts the distance instead";
    Hub::HideMainMenu.Fire();
    // Just under the target of 1000. The label cuts off the fraction, so it reads 999; rounding
    // would show 1000 on a task that is not yet done.
    view.distance = 999.9f;
    Steps(*tm, 1);
    EXPECT_FALSE(tm->ChallengeIsDone());
    EXPECT_EQ(label->_textDesiredValue->text, "999");
    view.distance = 1000.4f;
    Steps(*tm, 1);
    EXPECT_TRUE(tm->ChallengeIsDone());
    EXPECT_EQ(label->_textDesiredValue->text, "1000");
    EXPECT_FLOAT_EQ(label->_fillCircleImage->fillAmount, 1);
    // The next target is 200 further than the 1000 just reached.
    EXPECT_EQ(PlayerProfile::TaskDrivingDistance(), 1200);
    Hub::PlayerHitGround.Fire();
    Hub::HideResultRaceScreen.Fire();
    // All tasks share one label, so what the distance task switched off has to be on again for the
    // task that follows it.
    EXPECT_TRUE(label->_textCurrentValue->Enabled());
    EXPECT_TRUE(label->_textSpace->Enabled());
}

TEST_F(TaskManagerTest, TheStayOnCarTimerRestartsAtEveryJump) {
    Tests::PastTheTutorial();
    PlayerProfile::SetChallangeSessionCounter(0);
    // Second place in the list below, which is stay, whatever number SetUp gave it.
    PlayerProfile::SetChallengeNumber(1);
    auto tm = Make({&hop, &stay});
    ASSERT_EQ(tm->CurrentTask(), &stay);
    EXPECT_EQ(label->_textTaskPartTwo->text, "5.0");
    EXPECT_EQ(label->_textDesiredValue->text, "5");
    Hub::HideMainMenu.Fire();
    Hub::AddAttachValueCount.Fire();
    // The text lags one step behind: after 200 steps it shows the value of 199, which is 3.98 s
    // and rounds to 4.0.
    Steps(*tm, 200);  // 4 s
    EXPECT_EQ(label->_textCurrentValue->text, "4.0") << "the timer before the last step, one decimal";
    Hub::PlayerJumped.Fire(PlayerControl::JumpOutData{});
    // A step in the air adds nothing; the timer waits at 0 until the next landing is announced.
    Steps(*tm, 1);
    EXPECT_FLOAT_EQ(stay._stayOnCarTimer, 0);
    Hub::AddAttachValueCount.Fire();
    // 249 steps are 4.98 s, just short of 5. Had the 4 s before the jump been kept, the task would
    // be done by now.
    Steps(*tm, 249);
    EXPECT_FALSE(tm->ChallengeIsDone());
    // Two steps and not one: 250 steps come to 5 s only nominally, and summed floats may fall just
    // short. The 251st, at 5.02 s, settles it.
    Steps(*tm, 2);
    EXPECT_TRUE(tm->ChallengeIsDone()) << "5 s on one car";
    EXPECT_EQ(PlayerProfile::TaskStayOnCar(), 6);
}

TEST_F(TaskManagerTest, TheStealTaskFillsInSixSecondsAndCompletesWithTheUnlock) {
    Tests::PastTheTutorial();
    PlayerProfile::SetChallangeSessionCounter(0);
    PlayerProfile::SetChallengeNumber(1);
    auto tm = Make({&hop, &steal});
    ASSERT_EQ(tm->CurrentTask(), &steal);
    EXPECT_EQ(label->_textTaskPartTwo->text, "Yellow Cab") << "the first locked car of the catalogue";
    EXPECT_FALSE(label->_imageDefault->Enabled());
    Hub::HideMainMenu.Fire();
    Hub::CarID.Fire(std::string("taxi"));
    // 300 steps of 0.02 s are the 6 s that fill the circle.
    Steps(*tm, 300);
    EXPECT_NEAR(label->_fillCircleImage->fillAmount, 1.0f, 1e-3f) << "6 s, whatever the car's own steal time";
    EXPECT_FALSE(tm->ChallengeIsDone()) << "completion waits for the unlock";
    Hub::PlayerJumped.Fire(PlayerControl::JumpOutData{});
    Steps(*tm, 1);
    EXPECT_FLOAT_EQ(label->_fillCircleImage->fillAmount, 0) << "leaving the car starts it over";
    // The unlock alone completes the task on the next step, even though the jump has just set the
    // circle back to 0.
    PlayerProfile::UnlockCar("taxi");
    Steps(*tm, 1);
    EXPECT_TRUE(tm->ChallengeIsDone());
    Hub::PlayerHitGround.Fire();
    Hub::HideResultRaceScreen.Fire();
    EXPECT_TRUE(label->_imageDefault->Enabled());
}

TEST_F(TaskManagerTest, TheStealTaskShowsItsCarOnTheLabelWithModelsMadeWhenTheScreenWakes) {
    Tests::PastTheTutorial();
    engine::SceneObject& anchor = world.Scene().CreateObject("CarAnchor", &label->GetTransform());
    label->_imgCar = &anchor.GetTransform();
    // Both templates are declared before the manager and so outlive it. They are put into the
    // catalogue before Make because the models are created during set-up.
    engine::Template taxiModel(nlohmann::json{{"name", "TaxiPicture"}}, "taxi-picture.json", world.engine.Assets());
    engine::Template busModel(nlohmann::json{{"name", "BusPicture"}}, "bus-picture.json", world.engine.Assets());
    catalogue.cars[1].model = &taxiModel;
    catalogue.cars[2].model = &busModel;
    PlayerProfile::SetChallangeSessionCounter(0);
    PlayerProfile::SetChallengeNumber(1);
    auto tm = Make({&hop, &steal});
    ASSERT_EQ(tm->CurrentTask(), &steal);
    // One hidden model per locked car under the anchor; the task car's shows.
    ASSERT_EQ(anchor.GetTransform().ChildCount(), 2u);
    // Names of the models switched on themselves, in child order. ActiveSelf ignores the parents,
    // so a hidden label would not change the result.
    auto shown = [&] {
        std::vector<std::string> names;
        for (size_t i = 0; i < anchor.GetTransform().ChildCount(); ++i) {
            engine::SceneObject& m = anchor.GetTransform().GetChild(i)->GetSceneObject();
            if (m.ActiveSelf()) names.push_back(m.Name());
        }
        return names;
    };
    EXPECT_EQ(shown(), std::vector<std::string>{"TaxiPicture"});
    // The task is set up again after the run: it shows the same model, made no new one.
    const uint64_t created = world.Scene().CreatedCount();
    Run(*tm, [] {});
    // The session counter started at 0, so steal should still be on offer after one run. The loop
    // allows up to three more runs for it to come round again.
    for (int i = 0; i < 3 && tm->CurrentTask() != &steal; ++i) Run(*tm, [] {});
    ASSERT_EQ(tm->CurrentTask(), &steal);
    EXPECT_EQ(shown(), std::vector<std::string>{"TaxiPicture"});
    EXPECT_EQ(world.Scene().CreatedCount(), created) << "a set-up between runs creates no objects";
    // Stolen: the label hides it, and the next steal task names the bus.
    Hub::HideMainMenu.Fire();
    PlayerProfile::UnlockCar("taxi");
    Steps(*tm, 1);
    EXPECT_TRUE(tm->ChallengeIsDone());
    EXPECT_TRUE(shown().empty());
}

TEST_F(TaskManagerTest, TheStealTaskIsSkippedWhileNoLockedCarRemains) {
    // SetUp has already unlocked the sedan, so these two leave the catalogue without a locked car.
    for (const char* id : {"taxi", "bus"}) PlayerProfile::UnlockCar(id);
    PlayerProfile::SetChallangeSessionCounter(0);
    PlayerProfile::SetChallengeNumber(0);
    auto tm = Make({&steal, &hop});
    EXPECT_EQ(tm->CurrentTask(), &hop);
    EXPECT_EQ(tm->Buffer().size(), 1u) << "the steal task left the cycle";
    // Lives alongside the first manager, and both listen to the same hub, which is why one closing
    // of the results below brings two menu events.
    auto only = std::make_unique<TaskManager>(view, std::vector<Data::TasksData*>{&steal});
    only->Subscribe();
    EXPECT_EQ(only->CurrentTask(), nullptr) << "nothing to offer";
    // Compared against a starting value, since the count may already include earlier fires.
    uint64_t menus = Hub::ShowMainMenu.FireCount();
    Hub::HideResultRaceScreen.Fire();
    EXPECT_EQ(Hub::ShowMainMenu.FireCount(), menus + 2) << "both go back to the menu";
}

TEST_F(TaskManagerTest, TheRewardCountsUpToTheNewBalanceAfterTheDelay) {
    Tests::PastTheTutorial();
    PlayerProfile::SetInGameCurrency(100);
    auto tm = Make({&hop});
    // Fired directly, without a finished task, and before the first frame, so the one second of
    // waiting runs from about t = 0.
    Hub::CurrencyIncrease.Fire(50);
    double t = 0;
    int previous = 100;
    const double dt = 1.0 / 60.0;
    for (int frame = 1; frame <= 60 * 3; ++frame) {
        t += dt;
        tm->Frame(static_cast<float>(dt), t);
        const int balance = PlayerProfile::InGameCurrency();
        // Checked on each of the 180 frames: the balance may never drop or pass 150, which also
        // covers the count-up between the first and the second second, where no exact value is
        // asked for.
        ASSERT_GE(balance, previous);
        ASSERT_LE(balance, 150);
        // The small tolerance keeps the frame at one second out of this check, as sixty added
        // sixtieths may come to slightly less than 1.
        if (t < 1.0 - 1e-9) {
            ASSERT_EQ(balance, 100) << "waits one second";
        }
        // One frame of slack past the two seconds, so the last step of the count-up may land on
        // the frame after.
        if (t >= 2.0 + dt) {
            ASSERT_EQ(balance, 150) << "at the new balance one second after the delay";
        }
        if (balance != previous) {
            EXPECT_EQ(view.currency.back(), balance) << "the text shows every step";
        }
        previous = balance;
    }
    // A finished count-up has to be dropped, not left running at its final value.
    EXPECT_EQ(tm->CountUpsRunning(), 0);
}

}  // namespace
