// The screen through the real game: the bot plays runs headless, the results
// show this run and the records over a paused game, and the bot's tap on the
// continue control (through the pointer) closes them. Also the hold
// hint and the record marker on small scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Game.h"
#include "core/update/UpdateSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "flow/Hub.h"
#include "player/SpawnPoint.h"
#include "progression/PlayerProfile.h"
#include "support/TestWorld.h"
#include "ui/RecordScreeoOverlay.h"
#include "ui/InGame.h"
#include "ui/LableDistance.h"
#include "ui/NewRecordScreen.h"
#include "ui/RecordDistance.h"
#include "core/tweening/ABCanvasFader.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using GM::Hub;
using Profile::PlayerProfile;

// Lets the bot play real headless runs with a fixed seed and waits, frame by frame, for what the
// screens should show. Until carries the waiting: a test gives it a condition and a frame budget,
// then checks the state at the frame where the condition first holds. The profile values and the
// texts on the results screen are compared with each other, since the run's length is not fixed in
// the tests. The last two tests do without the fixture and wire single components by hand in a
// small world.
class ResultsScreenScenario : public ::testing::Test {
protected:
    App::Options options;
    std::unique_ptr<App::Game> game;
    std::vector<SignalsFramework::Subscription> subs;
    int hides = 0;

    void SetUp() override {
        options.headless = true;
        options.bot = true;
        options.seed = 3;
        options.contentDir = LR_SOURCE_DIR "/content";
        // The test's own name is part of the folder, so tests of this fixture do not share a
        // stored profile.
        options.dataDir = ::testing::TempDir() + "/laneraider-results-scenario-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(options.dataDir);
        Tests::ResetGlobals();
        game = std::make_unique<App::Game>(options);
        game->Load();
        Tests::PastTheTutorial();  // no hint stops the run
        subs.push_back(Hub::HideResultRaceScreen.Subscribe([this] { ++hides; }));
    }
    void TearDown() override {
        // The handlers refer to the fixture or to locals of a test, so they are dropped before the
        // game is torn down.
        for (auto& s : subs) s.Dispose();
        game.reset();
        std::filesystem::remove_all(options.dataDir);
        Tests::ResetGlobals();
    }
    UI::NewRecordScreen& Screen() { return *game->GetEngine().GetScene().FindObjectOfType<UI::NewRecordScreen>(true); }
    // Checks before each frame and once more after the last, so a condition that already holds
    // costs no frame and one met by the final frame still counts.
    bool Until(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            game->RunFrame();
        }
        return done();
    }
    // The animator that plays the NEW BEST part belongs to the overlay, not to the results screen
    // itself.
    engine::UiAnimator& Badge() {
        return *game->GetEngine().GetScene().FindObjectOfType<UI::RecordScreeoOverlay>(true)->_animation;
    }
};

TEST_F(ResultsScreenScenario, ARunEndsTheResultsShowItOverAPauseAndTheContinueTapClosesThem) {
    UI::NewRecordScreen& screen = Screen();
    EXPECT_FALSE(screen.IsShown()) << "hidden at creation";
    // The budget is 7200 frames, two minutes at 60 frames a second.
    ASSERT_TRUE(Until([&] { return screen.IsShown(); }, 60 * 120)) << "a run ends and the results show";
    const int run = PlayerProfile::CurrentValue();
    ASSERT_GT(run, 0);
    EXPECT_EQ(PlayerProfile::CurrentRecordValue(), run) << "the first run of a new profile sets the record";
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused());
    EXPECT_EQ(screen._textCarrentValue->text, std::to_string(run));
    // The best text shows the last record, which is still 0 in a new profile, while the new best
    // text already shows the record this run set. The two stay apart until the screen closes.
    EXPECT_EQ(screen._textBestValue->text, "0") << "the record from before this run";
    EXPECT_EQ(screen._textNewBestValue->text, std::to_string(run));
    // The card's first part calls the overlay, which plays the NEW BEST part.
    ASSERT_TRUE(Until([&] { return Badge().IsPlaying("Result_ScreenPart_Two_Animation"); }, 40));
    // The NEW BEST part has started while the screen is still open, so the bot's tap did not cut
    // the results short.
    EXPECT_EQ(hides, 0);

    // The driver taps the continue control through the pointer after its wait.
    ASSERT_TRUE(Until([&] { return hides > 0; }, 120));
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(screen._hideScreenButton->ClickCount(), 1) << "closed by the control's click, not fired directly";
    EXPECT_FALSE(screen.IsShown());
    EXPECT_EQ(PlayerProfile::LastRecordValue(), run) << "closing copies the record";

    // A second look without a new record does not play the NEW BEST part.
    screen.Show();
    game->RunFrame();
    // The same 40 frames within which the NEW BEST part had to start on the first look.
    for (int i = 0; i < 40; ++i) game->RunFrame();
    EXPECT_FALSE(Badge().IsPlaying("Result_ScreenPart_Two_Animation"));
    // Closing copied the record into the last record, so both texts now show the same number.
    EXPECT_EQ(screen._textBestValue->text, screen._textNewBestValue->text);
}

// The markers on the road of the real scene: a distance marker the spawn
// point lays down shows its distance from the spawn point, and the next run
// finds the record marker at the record the last one set.
TEST_F(ResultsScreenScenario, TheRoadShowsTheDistanceMarkersAndTheRecordMarkerAtTheRecord) {
    engine::Scene& scene = game->GetEngine().GetScene();
    UI::NewRecordScreen& screen = Screen();
    const auto* spawn = scene.FindObjectOfType<Spawning::SpawnPoint>();
    auto* record = scene.FindObjectOfType<UI::RecordDistance>();
    ASSERT_TRUE(spawn && record && record->_testRecord);
    // Counts spawns so that the start of the next run can be told from the one already under way.
    int spawns = 0;
    subs.push_back(Hub::PlayerSpawned.Subscribe([&](PlayerControl::Player*) { ++spawns; }));

    const UI::LableDistance* label = nullptr;
    // The condition also stores the marker it finds, so label is set once the wait succeeds. The
    // budget of 36000 frames leaves room for a long way to the first marker.
    ASSERT_TRUE(Until([&] { return (label = scene.FindObjectOfType<UI::LableDistance>()) != nullptr; }, 60 * 600))
        << "a run of this seed goes past the first marker";
    game->RunFrame();  // a marker fills its texts at its start
    const float distance = label->GetTransform().Position().z - spawn->Position().z;
    EXPECT_NEAR(distance, 1000, 1e-3f);
    ASSERT_EQ(label->_listTextsLable.size(), 2u);
    for (const auto& text : label->_listTextsLable) {
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text, "1000");
    }

    ASSERT_TRUE(Until([&] { return screen.IsShown(); }, 60 * 120));
    const int run = PlayerProfile::CurrentRecordValue();
    // A record at or below this limit would not move the marker, and the position checks further
    // down would then mean nothing.
    ASSERT_GT(run, UI::RecordDistance::kShownAbove);
    // Read once the results are up, so only a spawn after this run ends the wait.
    const int before = spawns;
    ASSERT_TRUE(Until([&] { return spawns > before; }, 60 * 10)) << "the next run starts";
    EXPECT_EQ(record->_testRecord->text, std::to_string(run));
    const glm::vec3 at = record->GetTransform().Position();
    // The record is a distance from the spawn point, so the marker's z is the spawn point's z plus
    // the record.
    EXPECT_NEAR(at.z, spawn->Position().z + run, 1e-3f);
    EXPECT_NEAR(at.y, UI::RecordDistance::kHeight, 1e-4f);
}

TEST_F(ResultsScreenScenario, ARunThatDoesNotBeatTheRecordLeavesIt) {
    // Both values are set: the current record is what the run would have to beat, and the last
    // record is what the best text shows. With 100000 in both, neither text may change.
    PlayerProfile::SetCurrentRecordValue(100000);
    PlayerProfile::SetLastRecordValue(100000);
    UI::NewRecordScreen& screen = Screen();
    ASSERT_TRUE(Until([&] { return screen.IsShown(); }, 60 * 120));
    EXPECT_EQ(PlayerProfile::CurrentRecordValue(), 100000);
    EXPECT_EQ(screen._textBestValue->text, "100000");
    EXPECT_EQ(screen._textNewBestValue->text, "100000");
    EXPECT_EQ(screen._textCarrentValue->text, std::to_string(PlayerProfile::CurrentValue()));
    for (int i = 0; i < 40; ++i) game->RunFrame();
    EXPECT_FALSE(Badge().IsPlaying("Result_ScreenPart_Two_Animation"));
}

TEST(HoldHint, FollowsHoldWithinOneFrameAlsoWhilePausedAndFading) {
    Tests::TestWorld world;
    engine::SceneObject& panel = world.Scene().CreateObject("Panel");
    auto* cg = panel.AddComponent<engine::CanvasGroup>();
    auto* fader = panel.AddComponent<Tweening::ABCanvasFader>();
    fader->_cg = cg;
    fader->_durationSpeedToA = 0.5f;
    engine::SceneObject& hold = world.Scene().CreateObject("Hold", &panel.GetTransform());
    auto* inGame = panel.AddComponent<UI::InGame>();
    inGame->_canvasFader = fader;
    inGame->_hold = &hold;
    // One frame with hold not yet set: the hint starts hidden.
    world.Frames(1);
    EXPECT_FALSE(hold.ActiveSelf());
    UpdateSys::UpdateSystem::SetIsPaused(true);
    // Show and hide are fired with no frame between them, so the frames of the loop run while the
    // panel is fading out.
    Hub::ShowInGameScreen.Fire();
    Hub::HideInGameScreen.Fire();  // fading out from here
    // Covers switching on, off and on again, with one frame for each change. ActiveSelf reads the
    // hint's own flag, not that of the panel above it.
    for (bool on : {true, false, true}) {
        PlayerProfile::SetHold(on);
        world.Frames(1);
        EXPECT_EQ(hold.ActiveSelf(), on);
    }
    // An alpha strictly between the ends shows the panel was still part way through its fade, so
    // the hint did not wait for it.
    EXPECT_GT(cg->alpha, 0.0f);
    EXPECT_LT(cg->alpha, 1.0f);
}

TEST(RecordMarker, MovesOnlyForARecordAbove130) {
    Tests::TestWorld world;
    engine::SceneObject& spawnObj = world.Scene().CreateObject("Spawn");
    spawnObj.GetTransform().SetPosition({0, 0.8f, 12});
    auto* spawn = spawnObj.AddComponent<Spawning::SpawnPoint>();
    engine::SceneObject& marker = world.Scene().CreateObject("Marker");
    // A start away from the spawn point on every axis shows which coordinates are rewritten: x
    // stays 3, while y and z change.
    marker.GetTransform().SetPosition({3, 5, -50});
    auto* text = marker.AddComponent<engine::TextRenderer>();
    auto* record = marker.AddComponent<UI::RecordDistance>();
    record->_testRecord = text;
    record->_spawnPoint = spawn;
    // The cases share one marker, so their order matters. 130 leaves it at its start; 131 moves it
    // to z 12 + 131 = 143 at height 0.2; -1000 does not move it, so it stays where 131 put it.
    const struct {
        int record;
        glm::vec3 at;
    } cases[] = {{130, {3, 5, -50}}, {131, {3, 0.2f, 143}}, {-1000, {3, 0.2f, 143}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        PlayerProfile::SetCurrentRecordValue(c.record);
        // The signal makes the marker read the record again; no player is needed for that.
        Hub::PlayerSpawned.Fire(nullptr);
        // The text follows the record in every case, even where the marker does not move.
        EXPECT_EQ(text->text, std::to_string(c.record));
        EXPECT_NEAR(glm::distance(marker.GetTransform().Position(), c.at), 0.0f, 1e-4f);
    }
}

}  // namespace
