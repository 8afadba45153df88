/*
 * Plays the real game headless for short stretches and checks its report, its saved profile and
 * the parsing of its command line. A playing test builds an App::Game from Options, loads it, runs
 * frames and then reads the report or the data folder. The save tests run two games in turn on one
 * folder, the first quit and destroyed before the second is built, so what passes between them
 * goes through the file. The option tests start no game.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "app/Game.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"

namespace {

// The data folder is the same on each call and is not emptied here, so the tests that depend on
// what the save holds name a folder of their own and clear it first.
App::Options HeadlessOptions(uint64_t seed = 1) {
    App::Options o;
    o.headless = true;
    o.seed = seed;
    o.contentDir = LR_SOURCE_DIR "/content";
    o.dataDir = ::testing::TempDir() + "/laneraider-data";
    return o;
}

TEST(Game, HeadlessRunOfTheRealSceneReportsFramesSignalsAndNoErrors) {
    engine::LogCapture log;
    App::Game game(HeadlessOptions());
    game.Load();
    game.RunFrames(300);
    const auto r = game.Report();
    EXPECT_EQ(r["frames"], 300);
    // 300 frames of 1/60 s: 5 s of game time, less if slow motion came on.
    EXPECT_GT(r["seconds"].get<double>(), 1.0);
    // The small margin allows for rounding in the sum of 300 frame times.
    EXPECT_LE(r["seconds"].get<double>(), 5.0 + 1e-6);
    EXPECT_EQ(r["seed"], 1);
    EXPECT_EQ(r["signals"]["GenerateLevel"], 1);
    EXPECT_EQ(r["signals"]["GameStarted"], 1);
    // This counts the entries of the report, not firings, so adding or removing a reported signal
    // changes the number.
    EXPECT_EQ(r["signals"].size(), 63u);
    EXPECT_EQ(r["log"]["errors"], 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST(Game, TheProfileIsSavedAtTheEndAndLoadedByTheNextRunWithoutAWarning) {
    App::Options o = HeadlessOptions();
    o.dataDir = ::testing::TempDir() + "/laneraider-two-runs";
    std::filesystem::remove_all(o.dataDir);
    {
        App::Game first(o);
        first.Load();
        first.RunFrames(60);
        first.Quit();
    }
    // Fatal, because without a file the second game would start on a fresh profile and the checks
    // below would say nothing about loading.
    ASSERT_TRUE(std::filesystem::exists(o.dataDir + "/Data/PlayerData.dat"));
    // Made after the first game is gone, so the warnings counted are the second game's alone.
    engine::LogCapture log;
    App::Game second(o);
    second.Load();
    second.RunFrames(10);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(second.Report()["profile"]["UnlockedCarsList"], nlohmann::json({"sedan"}));
    std::filesystem::remove_all(o.dataDir);
}

TEST(Game, TheReportCountsTheWarningOfADamagedSaveLoggedBeforeTheScene) {
    App::Options o = HeadlessOptions();
    o.dataDir = ::testing::TempDir() + "/laneraider-damaged-save";
    std::filesystem::remove_all(o.dataDir);
    std::filesystem::create_directories(o.dataDir + "/Data");
    // The stream is a temporary, closed and flushed at the end of this statement, so the bytes are
    // on disk before the game opens the file. The folder has to exist by then, as a file stream
    // creates none.
    std::ofstream(o.dataDir + "/Data/PlayerData.dat", std::ios::binary) << "not a record stream";
    {
        App::Game game(o);  // the profile loads here, before the scene and with no capture listening
        game.Load();
        game.RunFrames(10);
        EXPECT_EQ(game.Report()["log"]["warnings"], 1);
        EXPECT_EQ(game.Report()["log"]["errors"], 0);
        game.Quit();  // saves a sound record over the damaged one
    }
    // Made before the game, because the profile loads in the game's constructor and a later
    // capture would miss a warning from there.
    engine::LogCapture log;
    App::Game next(o);
    next.Load();
    next.RunFrames(10);
    EXPECT_EQ(next.Report()["log"]["warnings"], 0) << "a game counts its own warnings, not an earlier one's";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    std::filesystem::remove_all(o.dataDir);
}

// errorFragment is looked for anywhere in the message and is read only when ok is false, so a row
// can name just the part that matters.
struct OptionCase {
    std::vector<const char*> args;
    bool ok;
    const char* errorFragment;
};

TEST(Options, ParsesTheCommandLineAndNamesWhatIsWrong) {
    const OptionCase cases[] = {
        {{"--headless", "--frames", "300", "--seed", "7", "--report", "r.json"}, true, ""},
        {{"--frames"}, false, "--frames needs a number of frames"},
        {{"--frames", "-3"}, false, "--frames needs a whole number of at least 0, not '-3'"},
        {{"--seed", "abc"}, false, "--seed needs a whole number"},
        {{"--fly"}, false, "unknown option '--fly'"},
        {{"--size", "540"}, false, "--size needs WIDTHxHEIGHT"},
        {{"--size", "10x960"}, false, "each 64 to 8192"},
        {{"--size", "540x960x2"}, false, "not '540x960x2'"},
        {{"--screenshot", "s.png"}, false, "--screenshot needs --at-frame"},
        {{"--at-frame", "0", "--screenshot", "s.png"}, false, "--at-frame needs a whole number of at least 1"},
        {{"--at-frame", "5"}, false, "--at-frame needs --screenshot"},
        {{"--headless", "--screenshot", "s.png", "--at-frame", "5"}, false, "cannot be used with --headless"},
    };
    for (const auto& c : cases) {
        // The program's name takes the first place, as in main: the first row's 7 arguments give a
        // count of 8.
        std::vector<const char*> argv{"laneraider"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        auto o = App::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
        EXPECT_EQ(o.has_value(), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
        } else {
            // These values belong to the one accepted row, so another accepted row would need the
            // same ones. Width and height are not among its arguments; 540 and 960 are the
            // defaults.
            EXPECT_TRUE(o->headless);
            EXPECT_EQ(o->frames, 300);
            EXPECT_EQ(o->seed, 7u);
            EXPECT_EQ(o->reportFile, "r.json");
            EXPECT_EQ(o->width, 540);
            EXPECT_EQ(o->height, 960);
        }
    }
}

TEST(Options, BotGarageBrowsesTheCarouselAndImpliesTheBot) {
    struct Case {
        std::vector<const char*> args;
        // The last row, with neither bot option given, checks that both flags stay off by default.
        bool bot, garage;
    } cases[] = {{{"--bot"}, true, false}, {{"--bot-garage"}, true, true}, {{"--headless"}, false, false}};
    for (const auto& c : cases) {
        std::vector<const char*> argv{"laneraider"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        auto o = App::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
        ASSERT_TRUE(o.has_value()) << error;
        EXPECT_EQ(o->bot, c.bot) << c.args[0];
        EXPECT_EQ(o->botGarage, c.garage) << c.args[0];
    }
}

TEST(Options, ReadsTheWindowAndScreenshotOptions) {
    const char* argv[] = {"laneraider", "--size",     "720x1280",   "--fullscreen", "--screenshot",
                          "shot.png",   "--at-frame", "600",        "--debug-panel"};
    std::string error;
    // 9 is the length of argv with the program's name; an option added to the array is not read
    // until this number grows too.
    auto o = App::ParseOptions(9, argv, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->screenshotFile, "shot.png");
    EXPECT_EQ(o->atFrame, 600);
    EXPECT_TRUE(o->debugPanel);
    EXPECT_NE(App::UsageText().find("xvfb-run -a"), std::string::npos);
}

TEST(Game, TheBotPlaysOnAFreshProfileOfItsOwnUnlessAFolderIsNamed) {
    const char* person[] = {"laneraider", "--headless"};
    const char* bot[] = {"laneraider", "--headless", "--bot"};
    std::string error;
    EXPECT_EQ(App::ParseOptions(2, person, error)->dataDir, App::DefaultDataDir());
    App::Options o = *App::ParseOptions(3, bot, error);
    // For the bot, the parser leaves the folder empty when none is named, and the game then
    // chooses one itself, read back below through PersistentDataPath.
    ASSERT_TRUE(o.dataDir.empty());
    // The loop below has no frame count of its own and runs until Finished is true, so the run
    // needs a limit.
    o.frames = 120;
    o.seed = 5;
    o.contentDir = LR_SOURCE_DIR "/content";
    std::string folder;
    {
        App::Game game(o);
        // Copied while the game is alive, because the last check needs the path after the game is
        // destroyed.
        folder = engine::Application::PersistentDataPath();
        EXPECT_NE(folder, App::DefaultDataDir());
        game.Load();
        while (!game.Finished()) game.RunFrame();
        game.Quit();
        // Checked inside the scope, since the folder is removed along with the game.
        EXPECT_TRUE(std::filesystem::exists(folder + "/Data/PlayerData.dat")) << "the bot's profile is saved like any other";
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << "and goes with the game";
}

}  // namespace
