/*
 * Drives a GameManager through the hub's static signals and checks which signals answer, in what
 * order, and which shared settings change with them. The fixture creates the listener before the
 * manager, so the listener is in place ahead of whatever the manager fires. The manager's own
 * opening signals come with the first frame, so a test that needs a started game runs one frame
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pooling/PoolingExt.h"
#include "core/util/ComponentLookup.h"
#include "core/update/UpdateSystem.h"
#include "flow/GameManager.h"
#include "flow/Hub.h"
#include "support/TestWorld.h"

namespace {

using GM::GameManager;
using GM::Hub;

struct Listener : engine::Component {
    std::vector<std::string> calls;
    void Awake() override {
        // Each handler keeps the bare name pointer, which stays valid because the callers pass
        // string literals. It also holds this, so AddTo ties the subscription to the component.
        auto rec = [this](const char* n) { return [this, n] { calls.push_back(n); }; };
        Hub::GenerateLevel.Subscribe(rec("GenerateLevel")).AddTo(*this);
        Hub::GameStarted.Subscribe(rec("GameStarted")).AddTo(*this);
        Hub::LevelCleanUp.Subscribe(rec("LevelCleanUp")).AddTo(*this);
        Hub::ShowResultRaceScreen.Subscribe(rec("ShowResultRaceScreen")).AddTo(*this);
    }
};

class GameManagerTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    Listener* listener = nullptr;
    GameManager* gm = nullptr;
    void SetUp() override {
        listener = world.Scene().CreateObject("listener").AddComponent<Listener>();
        gm = world.Scene().CreateObject("gm").AddComponent<GameManager>();
    }
};

// The pacing values are already set before any frame has run, while the two signals wait for frame
// 1.
TEST_F(GameManagerTest, StartFiresGenerateLevelThenGameStartedAndSetsThePacing) {
    EXPECT_EQ(world.engine.GetClock().TargetFrameRate(), 60);
    EXPECT_EQ(world.engine.GetClock().VSyncCount(), 0);
    EXPECT_TRUE(Pooling::PoolingExt::ShouldPreloadOverTime);
    EXPECT_TRUE(listener->calls.empty());  // not at creation: at start
    world.Frames(1);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"GenerateLevel", "GameStarted"}));
}

TEST_F(GameManagerTest, GameOverRunsTheRestartSequenceInOrder) {
    world.Frames(1);
    listener->calls.clear();
    // Static so that the handlers below can use it without a capture, and cleared because it would
    // keep its entries if the test ran again in the same process.
    static std::vector<std::string> order;
    order.clear();
    // A cached lookup must be gone by the time the clean-up runs.
    Utility::ComponentLookup::GetPhysRef<Listener>(*listener);
    // Without an entry in the cache here, a count of zero during the clean-up would prove nothing.
    ASSERT_GT(Utility::ComponentLookup::CachedCount(), 0u);
    Hub::LevelCleanUp.Subscribe([] {
        order.push_back(Utility::ComponentLookup::CachedCount() == 0 ? "LevelCleanUp after the cache was cleared"
                                                                      : "LevelCleanUp with a stale cache");
    }).AddTo(*listener);
    Hub::GenerateLevel.Subscribe([] { order.push_back("GenerateLevel"); }).AddTo(*listener);
    Hub::ShowResultRaceScreen.Subscribe([] { order.push_back("ShowResultRaceScreen"); }).AddTo(*listener);
    // Hiding the menu turns preloading over time off, so the true expected at the end must come
    // from GameOver.
    Hub::HideMainMenu.Fire();
    EXPECT_FALSE(Pooling::PoolingExt::ShouldPreloadOverTime);
    Hub::GameOver.Fire();
    EXPECT_EQ(order, (std::vector<std::string>{"LevelCleanUp after the cache was cleared", "GenerateLevel",
                                              "ShowResultRaceScreen"}));
    EXPECT_TRUE(Pooling::PoolingExt::ShouldPreloadOverTime);
}

TEST_F(GameManagerTest, DebugPauseSignalsSetAndClearThePause) {
    Hub::DebugIsPaused.Fire();
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused());
    Hub::DebugIsUnPaused.Fire();
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
}

// The pause flag is static and outlives the manager, so a handler left behind would show up as a
// pause.
TEST_F(GameManagerTest, SubscriptionsEndWithTheManager) {
    world.Scene().Destroy(gm->GetSceneObject());
    world.Frames(1);
    Hub::DebugIsPaused.Fire();
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
}

}  // namespace
