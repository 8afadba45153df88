// Many whole runs of the real game in one process, played by the bot: the
// game stays healthy (no error logged, lane chains valid, pools and memory
// flat once warm). Part of every test pass, sanitizer builds included, where
// LeakSanitizer checks what the runs leave behind when the process ends.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>

#include "app/Game.h"
#include "app/Health.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/log/Log.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace {

// Thirty runs; a sanitizer build, ten and more times slower, checks the same
// on the first fifteen (its leak check at the end sees as much of the game).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRuns = 15;
#else
constexpr int kRuns = 30;
#endif
// No run of the bot comes near five minutes; one that does never ends.
constexpr long long kRunFrameLimit = 5 * 60 * 60;

TEST(Soak, ThirtyRunsOfTheBotLeaveNoErrorValidChainsAndFlatPools) {
    App::Options o = Tests::BotOptions("soak-" + std::to_string(::getpid()), 2);
    o.runs = kRuns;
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    engine::LogCapture log;
    {
        App::Game game(o);
        game.Load();
        long long runStart = 0;
        int runs = 0;
        while (!game.Finished()) {
            game.RunFrame();
            if (game.RunsEnded() != runs) {
                runs = game.RunsEnded();
                runStart = game.Frames();
            }
            ASSERT_LT(game.Frames() - runStart, kRunFrameLimit) << "run " << runs + 1 << " never ends";
        }
        const auto report = game.Report();
        ASSERT_EQ(report["runs"].size(), static_cast<size_t>(kRuns));
        EXPECT_EQ(report["log"]["errors"], 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_EQ(game.LaneChainFault(), "");

        // Pools fill on demand while traffic reaches new peaks; after the
        // first half they may only creep, never grow with the run count.
        const auto& r = report["run_health"];
        const long long half = r[kRuns / 2 - 1]["pool_objects"].get<long long>();
        const long long end = r[kRuns - 1]["pool_objects"].get<long long>();
        EXPECT_GT(half, 0);
        EXPECT_LE(end - half, half / 5) << "pools at run " << kRuns / 2 << ": " << half << ", at the end: " << end;
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer's quarantine keeps freed memory resident, so memory
        // is only judged in plain builds.
        const double early = r[4]["rss_mb"].get<double>();
        EXPECT_LT(r[kRuns - 1]["rss_mb"].get<double>() - early, 8.0) << "resident memory grows";
#endif
    }
    std::filesystem::remove_all(o.dataDir);
}

}  // namespace
