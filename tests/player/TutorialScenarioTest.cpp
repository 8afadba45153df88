// The guided first runs played through the real game scene, headless, with
// scripted pointer input only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/MenuBot.h"
#include "core/update/UpdateSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "player/Player.h"
#include "player/SpawnPoint.h"
#include "player/Tutorial.h"
#include "progression/PlayerProfile.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace {

using GM::Hub;
using Profile::PlayerProfile;

class TutorialScenarioTest : public ::testing::Test {
protected:
    std::unique_ptr<App::Game> game;
    std::unique_ptr<App::MenuBot> hand;  // taps the centred car, and CONTINUE on the results
    App::Options options;
    std::vector<SignalsFramework::Subscription> subs;
    std::vector<std::string> fired;
    PlayerControl::Player* player = nullptr;
    glm::vec2 finger{270, 700};
    bool down = false;
    int pressedFrames = 0;
    int shortSwipeFrames = 0;

    void SetUp() override {
        options = Tests::HeadlessOptions(std::string("tutorial-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(options.dataDir);
        options.seed = 3;
        Tests::ResetGlobals();
        game = std::make_unique<App::Game>(options);
        for (auto* s : {&Hub::ThirdStep, &Hub::LastStep, &Hub::FiveStepOn, &Hub::PlayerHitGround, &Hub::GameOver,
                        &Hub::PrepareTutorial, &Hub::ResetLabelDistance})
            subs.push_back(s->Subscribe([this, s] { fired.push_back(s->Name()); }));
        subs.push_back(Hub::PlayerSpawned.Subscribe([this](PlayerControl::Player* p) { player = p; }));
        game->Load();
        hand = std::make_unique<App::MenuBot>(game->GetEngine(), false);
    }
    void TearDown() override {
        for (auto& s : subs) s.Dispose();
        hand.reset();
        game.reset();
        std::filesystem::remove_all(options.dataDir);
        Tests::ResetGlobals();
    }
    size_t Count(const std::string& name) const { return static_cast<size_t>(std::count(fired.begin(), fired.end(), name)); }
    PlayerControl::Tutorial& Tutorial() {
        return *game->GetEngine().GetScene().FindObjectOfType<PlayerControl::Tutorial>();
    }
    void Pointer(engine::InputEvent::Type type) {
        engine::InputEvent e;
        e.type = type;
        e.position = finger;
        game->GetEngine().GetInput().Queue(e);
    }
    void Press() {
        Pointer(engine::InputEvent::Type::PointerDown);
        down = true;
    }
    void Release() {
        Pointer(engine::InputEvent::Type::PointerUp);
        down = false;
    }
    void MoveTo(float x) {
        finger.x = x;
        Pointer(engine::InputEvent::Type::PointerMove);
    }
    // One frame of a finger that does what the hint on screen asks: hold, a
    // swipe (150 pixels first, which is not enough), let go, hold again.
    // `stealHint` is what it does at the last hint: keep holding or let go.
    void FollowHints(bool letGoOfTheSteal) {
        if (hand->BeforeFrame()) {  // the menu or the results: the hand's taps lift the finger
            down = false;
            game->RunFrame();
            return;
        }
        const int hint = Tutorial().ShownHint();
        switch (hint) {
            case 0: if (!down) Press(); break;
            case 1:
                if (finger.x < 420) MoveTo(420);
                else if (++shortSwipeFrames > 3) MoveTo(440);
                break;
            case 2: if (down) Release(); break;
            case 3: if (!down) Press(); break;
            case 4: if (letGoOfTheSteal && down) Release(); break;
            default:
                if (finger.x != 270 && down) MoveTo(270);  // back to the middle after the swipe
                break;
        }
        // A crash throws the character off and the game forgets the touch:
        // the finger lifts, to touch anew when a hint asks.
        if (player && !player->AttachedToCar && down && pressedFrames > 2 && !player->TapHeld()) Release();
        pressedFrames = down ? pressedFrames + 1 : 0;
        game->RunFrame();
    }
    template <class Pred>
    bool FramesUntil(Pred done, int limit) {
        for (int i = 0; i < limit; ++i) {
            hand->BeforeFrame();
            game->RunFrame();
            if (done()) return true;
        }
        return false;
    }
};

// From a new profile, one run through the real game with a finger that does
// what each hint asks: hold, a swipe (150 pixels are not enough), let go,
// hold again, keep holding while the taxi is stolen.
TEST_F(TutorialScenarioTest, ANewPlayerIsTaughtRideSteerJumpHookAndStealInTheFirstRun) {
    ASSERT_TRUE(FramesUntil([&] { return player != nullptr; }, 200));
    std::vector<int> shown;        // each hint as it came on screen
    std::vector<bool> pausedWhen;  // whether the game stood still for it
    for (int frame = 0; frame < 60 * 60 && PlayerProfile::TutorCounter() == 0; ++frame) {
        const int hint = Tutorial().ShownHint();
        if (hint >= 0 && (shown.empty() || shown.back() != hint)) {
            shown.push_back(hint);
            pausedWhen.push_back(UpdateSys::UpdateSystem::IsPaused());
        }
        FollowHints(false);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(pausedWhen, (std::vector<bool>{true, false, true, true, false}))
        << "the game waits for the first touch, the release and the hook's touch";
    EXPECT_GT(shortSwipeFrames, 3) << "the steer hint stayed for a swipe of 150 pixels";
    EXPECT_EQ(PlayerProfile::TutorCounter(), 1);
    EXPECT_TRUE(PlayerProfile::IsTutorialDone());
    EXPECT_TRUE(PlayerProfile::IsCarUnlocked("taxi")) << "the steal that ended the tutorial went through";
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
    EXPECT_EQ(Count("ThirdStep") > 0, true);
    EXPECT_EQ(Count("ResetLabelDistance"), 0);
}

// Three completions later the runs start up the road: no tutorial area, no
// pauses, the distance labels reset once for the scene, and the first hint
// only reminds until the first touch.
TEST_F(TutorialScenarioTest, AfterThreeCompletionsRunsStartUpTheRoadWithoutTheTutorial) {
    Tests::PastTheTutorial();
    auto& scene = game->GetEngine().GetScene();
    auto* spawn = scene.FindObjectOfType<Spawning::SpawnPoint>();
    ASSERT_TRUE(FramesUntil([&] { return player != nullptr; }, 200));
    EXPECT_EQ(spawn->Position(), PlayerControl::Tutorial::kSkippedSpawn);
    EXPECT_NEAR(player->GetTransform().Position().z, 20, 1.0f) << "spawned there";
    EXPECT_FALSE(Tutorial()._gameObjectForTutorial->ActiveSelf());
    EXPECT_EQ(Count("ResetLabelDistance"), 1);
    EXPECT_EQ(Tutorial().ShownHint(), 0);
    for (int i = 0; i < 3; ++i) game->RunFrame();
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused()) << "nothing waits";
    Press();
    FramesUntil([&] { return Tutorial().ShownHint() < 0; }, 5);
    EXPECT_EQ(Tutorial().ShownHint(), -1) << "the first touch takes the reminder away";
    // Play the run out and start the next one: the labels are not reset again.
    Release();
    const size_t spawned = Count("PrepareTutorial");
    ASSERT_TRUE(FramesUntil([&] { return Count("PrepareTutorial") > spawned; }, 60 * 60));
    EXPECT_EQ(Count("ResetLabelDistance"), 1);
    EXPECT_EQ(Count("ThirdStep"), 0);
    EXPECT_EQ(PlayerProfile::TutorCounter(), 3);
}

// A run that ends before the hook leaves the counter as it was: the next run
// is a tutorial run again, from the first hint.
TEST_F(TutorialScenarioTest, AStealLetGoBeforeItCompletesPlaysTheTutorialAgain) {
    ASSERT_TRUE(FramesUntil([&] { return player != nullptr; }, 200));
    // The steal's start marks the tutorial done for the rest of the run, so
    // letting go then neither completes it nor freezes the next jump.
    for (int frame = 0; frame < 60 * 60 && Count("FiveStepOn") == 0; ++frame) FollowHints(true);
    ASSERT_EQ(Count("FiveStepOn"), 1u);
    const size_t runs = Count("PrepareTutorial");
    for (int frame = 0; frame < 60 * 60 && Count("PrepareTutorial") == runs; ++frame) FollowHints(true);
    ASSERT_GT(Count("PrepareTutorial"), runs) << "the run ended and the next one began";
    EXPECT_EQ(PlayerProfile::TutorCounter(), 0);
    EXPECT_FALSE(PlayerProfile::IsCarUnlocked("taxi"));
    EXPECT_FALSE(PlayerProfile::IsTutorialDone());
    game->RunFrame();
    EXPECT_EQ(Tutorial().ShownHint(), 0);
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused()) << "waiting for the first touch again";
}

}  // namespace
