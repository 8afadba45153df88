// The goals between runs, played by the bot through the real game from a
// new profile: it is taught in the first runs, then offered tasks, and the
// report says what they came to.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "progression/PlayerProfile.h"
#include "progression/tasks/TasksData.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"
#include "ui/TaskScreen.h"

namespace {

using Profile::PlayerProfile;

// Forty runs in the ordinary build; a sanitizer build, about ten times
// slower, checks the same on the first twenty.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRuns = 20;
#else
constexpr int kRuns = 40;
#endif

TEST(TasksScenario, ANewProfileUnderTheBotIsTaughtThenCompletesTasksAndTheReportCountsThem) {
    App::Options o = Tests::BotOptions("tasks-scenario", 3);
    o.runs = kRuns;
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    {
        App::Game game(o);
        game.Load();
        // The six tasks of the content, each of its own kind, numbered by place.
        const auto* screen = game.GetEngine().GetScene().FindObjectOfType<UI::TaskScreen>();
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->_tasksData.size(), 6u);
        std::set<std::string> kinds;
        for (size_t i = 0; i < screen->_tasksData.size(); ++i) {
            EXPECT_EQ(screen->_tasksData[i]->_challengeNumber, static_cast<int>(i));
            EXPECT_GT(screen->_tasksData[i]->_taskReward, 0);
            kinds.insert(engine::TypeRegistry::NameOf(*screen->_tasksData[i]));
        }
        EXPECT_EQ(kinds.size(), 6u);

        int tutorialRuns = -1;
        while (!game.Finished() && game.Frames() < 60LL * 60 * 30) {
            game.RunFrame();
            if (tutorialRuns < 0 && PlayerProfile::TutorCounter() == 3) tutorialRuns = game.RunsEnded() + 1;
        }
        ASSERT_EQ(game.RunsEnded(), kRuns);
        EXPECT_GT(tutorialRuns, 0) << "the tutorial was completed three times";
        EXPECT_LE(tutorialRuns, 10);
        const nlohmann::json r = game.Report();
        const nlohmann::json& t = r["tasks"];
        EXPECT_EQ(t["runs_with_task"], kRuns - tutorialRuns) << "every run after the tutorial has a task";
        EXPECT_GE(t["completed"], 1);
        EXPECT_LE(t["offered"], t["runs_with_task"]);
        int paid = 0, completed = 0;
        for (const auto& offer : t["offers"]) {
            EXPECT_LE(offer["runs"], 2) << "a task is offered for two runs at most";
            if (offer["completed"]) {
                paid += offer["reward"].get<int>();
                ++completed;
            }
        }
        EXPECT_EQ(t["completed"], completed);
        EXPECT_EQ(t["rewards_paid"], paid);
        EXPECT_EQ(PlayerProfile::InGameCurrency(), paid) << "every reward counted up into the balance";
        // Each settled run brings the menu back once, after the task screen
        // (the last run ends the program before its results close).
        EXPECT_EQ(r["signals"]["ShowMainMenu"], kRuns - 1);
        EXPECT_EQ(r["signals"]["HideMainMenu"], kRuns);
        EXPECT_EQ(r["log"]["errors"], 0);
        EXPECT_EQ(r["log"]["warnings"], 0);
        EXPECT_EQ(r["lane_chains"], "valid");
    }
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
}

}  // namespace
