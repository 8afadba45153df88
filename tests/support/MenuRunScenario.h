#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Game.h"
#include "app/MenuBot.h"
#include "flow/Hub.h"
#include "player/Player.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace Tests {

// The real game, headless, on a profile past the tutorial (no hint holds a
// run), with the bot's hand to tap the menu: the fixture of the scenarios
// that start runs from the menu by pointer. It keeps the spawned player and
// counts game overs.
class MenuRunScenario : public ::testing::Test {
protected:
    explicit MenuRunScenario(const std::string& folder)
        : options(HeadlessOptions(folder + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}

    App::Options options;
    std::unique_ptr<App::Game> game;
    std::unique_ptr<App::MenuBot> hand;
    PlayerControl::Player* player = nullptr;
    std::vector<SignalsFramework::Subscription> subs;
    int gameOvers = 0;

    void SetUp() override {
        std::filesystem::remove_all(options.dataDir);
        ResetGlobals();
        game = std::make_unique<App::Game>(options);
        subs.push_back(GM::Hub::PlayerSpawned.Subscribe([this](PlayerControl::Player* p) { player = p; }));
        subs.push_back(GM::Hub::GameOver.Subscribe([this] { ++gameOvers; }));
        game->Load();
        PastTheTutorial();
        hand = std::make_unique<App::MenuBot>(game->GetEngine(), false);
    }
    void TearDown() override {
        for (auto& s : subs) s.Dispose();
        hand.reset();
        game.reset();
        std::filesystem::remove_all(options.dataDir);
        ResetGlobals();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->RunFrame();
    }
    // The hand taps the centred car; the run is under way 30 frames later.
    void Ride() {
        for (int i = 0; i < 300 && !player; ++i) {
            hand->BeforeFrame();
            game->RunFrame();
        }
        ASSERT_NE(player, nullptr) << "the tap on the centred car starts a run";
        Frames(30);
    }
};

}  // namespace Tests
