// The bot through the menu, headless: with --bot-garage it browses the
// carousel before each run and rides more than one car over twenty runs;
// with or without it the same seed gives the same runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>

#include "app/Game.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace {

// Twenty runs as the command line plays them; a sanitizer build, about ten
// times slower, checks the same things on the first eight.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRuns = 8;
#else
constexpr int kRuns = 20;
#endif

nlohmann::json Play(bool garage) {
    App::Options o = Tests::BotOptions(garage ? "bot-garage" : "bot-menu", 3);
    o.botGarage = garage;
    o.runs = kRuns;
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    nlohmann::json report;
    {
        App::Game game(o);
        game.Load();
        while (!game.Finished() && game.Frames() < 60LL * 60 * 30) game.RunFrame();
        report = game.Report();
    }
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    return report;
}

class BotThroughTheMenu : public ::testing::TestWithParam<bool> {};

TEST_P(BotThroughTheMenu, TheSameSeedGivesTheSameRunsAndTheGarageRidesMoreThanOneCar) {
    const bool garage = GetParam();
    const nlohmann::json first = Play(garage);
    ASSERT_EQ(first["runs"].size(), static_cast<size_t>(kRuns));
    EXPECT_EQ(first["log"]["errors"], 0);
    EXPECT_EQ(first["signals"]["HideMainMenu"], kRuns) << "every run started from the menu";
    EXPECT_EQ(first["runs"], Play(garage)["runs"]);
    std::set<std::string> cars;
    for (const auto& r : first["runs"]) cars.insert(r["car"].get<std::string>());
    if (garage) {
        EXPECT_GE(cars.size(), 2u) << "rode only " << *cars.begin();
        EXPECT_GT(first["signals"]["MoveCarPreview"].get<int>(), 0);
    } else {
        EXPECT_EQ(first["signals"]["MoveCarPreview"], 0) << "the plain bot only taps";
    }
}

// Apart, so the two plays run side by side in a parallel test pass.
INSTANTIATE_TEST_SUITE_P(PlainAndGarage, BotThroughTheMenu, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Garage" : "Plain"; });

}  // namespace
