// The program's start through the real game: the splash shows in the first
// frame, the game scene loads behind it and fills its pools over frames, the
// bot's runs make no new object, and a seed plays the same runs as a
// game loaded at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "core/pooling/AlternatePrewarmer.h"
#include "core/pooling/PoolingExt.h"
#include "engine/content/Template.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"
#include "ui/splash/SplashScreenManager.h"

namespace {

constexpr int kSplashRuns = 4;

bool SceneAwake(App::Game& game, const char* name) {
    const auto* s = game.GetEngine().GetScene().FindLoadedScene(name);
    return s && s->loaded;
}

// Plays a fresh profile's first runs under the bot; the runs' records.
nlohmann::json PlayLoadedAtOnce(uint64_t seed) {
    App::Options o = Tests::BotOptions("splash-direct", seed);
    o.runs = kSplashRuns;
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    App::Game game(o);
    game.Load();
    while (!game.Finished() && game.Frames() < 60LL * 60 * 5) game.RunFrame();
    return game.Report()["runs"];
}

TEST(SplashScenario, AFirstLaunchShowsTheSplashLoadsTheGameTwiceMakesNothingDuringRunsAndPlaysAsADirectLoad) {
    const nlohmann::json direct = PlayLoadedAtOnce(3);
    ASSERT_EQ(direct.size(), static_cast<size_t>(kSplashRuns));

    App::Options o = Tests::BotOptions("splash-first-launch", 3);
    o.runs = kSplashRuns;
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    App::Game game(o);
    ASSERT_TRUE(Profile::PlayerProfile::FirstAppLaunch());
    game.LoadWithSplash();
    engine::Scene& scene = game.GetEngine().GetScene();
    game.RunFrame();
    auto* manager = scene.FindObjectOfType<UI::SplashScreenManager>();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->m_SplashCanvas->GetSceneObject().ActiveInHierarchy()) << "the splash is up in the first frame";
    EXPECT_FALSE(SceneAwake(game, App::Game::kGameSceneName)) << "the game scene loads over the next frames";

    // The objects made in runs: from when the menu hides (the run starts) to
    // the game over's clean-up, before the next level is laid.
    uint64_t atStart = 0, madeInRuns = 0;
    int runs = 0;
    bool inRun = false;
    auto start = GM::Hub::HideMainMenu.Subscribe([&] {
        atStart = scene.CreatedCount();
        inRun = true;
    });
    auto cleanUp = GM::Hub::LevelCleanUp.Subscribe([&] {
        if (!inRun) return;
        madeInRuns += scene.CreatedCount() - atStart;
        inRun = false;
        ++runs;
    });
    // The splash stays up until the second load has woken: no frame shows
    // the first copy's menu without it, where a tap would be thrown away.
    int gameLoads = 0;
    const int listener = scene.AddLoadedListener([&](const std::string& name) {
        if (name == App::Game::kGameSceneName) ++gameLoads;
    });
    int framesOnTheFirstCopy = 0;
    while (!game.Finished() && game.Frames() < 60LL * 60 * 5) {
        game.RunFrame();
        if (gameLoads < 2 && !SceneAwake(game, App::Game::kSplashSceneName)) ++framesOnTheFirstCopy;
    }
    scene.RemoveLoadedListener(listener);
    EXPECT_EQ(gameLoads, 2);
    EXPECT_EQ(framesOnTheFirstCopy, 0) << "the first copy's menu showed without the splash over it";
    start.Dispose();
    cleanUp.Dispose();

    const auto report = game.Report();
    EXPECT_EQ(report["runs"], direct) << "the splash changes nothing of the play";
    EXPECT_EQ(runs, kSplashRuns);
    EXPECT_EQ(madeInRuns, 0u) << "the runs made objects";
    const auto& startup = report["startup"];
    EXPECT_EQ(startup["game_scene_loads"], 2) << "a first launch loads the game scene again, alone";
    EXPECT_GT(startup["menu_frame"].get<long long>(), 10);
    EXPECT_GE(startup["menu_ms"].get<double>(), startup["first_frame_ms"].get<double>());
    EXPECT_FALSE(Profile::PlayerProfile::FirstAppLaunch());
    EXPECT_FALSE(SceneAwake(game, App::Game::kSplashSceneName));
    EXPECT_EQ(report["log"]["errors"], 0);
    EXPECT_EQ(report["log"]["warnings"], 0);
    Tests::ResetGlobals();
}

TEST(SplashScenario, ALaterLaunchFillsThePoolsOverFramesBehindTheSplash) {
    App::Options o = Tests::HeadlessOptions("splash-later-launch");
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    App::Game game(o);
    Profile::PlayerProfile::SetFirstAppLaunch(false);
    game.LoadWithSplash();
    engine::Scene& scene = game.GetEngine().GetScene();
    while (!SceneAwake(game, App::Game::kGameSceneName)) {
        ASSERT_LT(game.Frames(), 60);
        game.RunFrame();
    }
    const uint64_t atWake = scene.CreatedCount();
    uint64_t mostInAFrame = 0;
    int framesThatMade = 0;
    while (game.Prewarming()) {
        ASSERT_TRUE(game.Starting()) << "the pools are full before the splash goes";
        const uint64_t before = scene.CreatedCount();
        game.RunFrame();
        const uint64_t now = scene.CreatedCount() - before;
        mostInAFrame = std::max(mostInAFrame, now);
        framesThatMade += now > 0;
    }
    const uint64_t made = scene.CreatedCount() - atWake;
    EXPECT_GE(framesThatMade, 4);
    EXPECT_LT(mostInAFrame, made / 2) << "spread: no frame makes half of it";
    // Every listed pool holds at least its count.
    std::map<std::string, int> listed;
    const auto* prewarmer = Pooling::AlternatePrewarmer::Instance();
    ASSERT_TRUE(prewarmer);
    for (const auto& group : prewarmer->m_Data)
        for (const Pooling::PoolData& e : group->PrewarmObjects()) listed[e.Prefab->Name()] = e.NumberOfObjects;
    EXPECT_EQ(listed.size(), 26u);
    for (const auto& s : Pooling::PoolingExt::Stats()) {
        ASSERT_TRUE(listed.count(s.Template)) << s.Template;
        EXPECT_GE(s.Total, static_cast<size_t>(listed[s.Template])) << s.Template;
        listed.erase(s.Template);
    }
    EXPECT_TRUE(listed.empty()) << listed.size() << " listed pools were never made";
    while (game.Starting()) game.RunFrame();
    EXPECT_EQ(game.Report()["startup"]["game_scene_loads"], 1);
    Tests::ResetGlobals();
}

}  // namespace
