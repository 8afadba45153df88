/*
 * Checks what GM::Analytics does at scene start, once with the services the test world comes with
 * and once with a scripted social service that answers only when the test calls Finish. Each test
 * adds the component, runs one frame so that it starts, then reads counters and flags kept by the
 * services, not by the component. The services live in the world's engine, so their counts carry
 * over from one scene start to the next. The scripted service has to be installed before the scene
 * starts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/log/Log.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/SocialService.h"
#include "flow/Analytics.h"
#include "support/TestWorld.h"

namespace {

// A social service whose start ends when the test says, as it chooses.
class ScriptedSocial final : public engine::ISocialService {
public:
    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitComplete) override {
        ++inits;
        // Stored, not called, so the service stays asked but unanswered until Finish.
        pending = std::move(onInitComplete);
    }
    void ActivateApp() override { ++activations; }
    int64_t AppActivations() const override { return activations; }
    void Finish(bool works) {
        // Set before the callback runs: the callback takes no argument, so this flag is how it can
        // tell success from failure.
        initialized = works;
        // Taken out and cleared before the call, so a second Finish calls nothing and an Init made
        // from inside the callback is not wiped.
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done();
    }
    bool initialized = false;
    int inits = 0;
    int64_t activations = 0;
    std::function<void()> pending;
};

class AnalyticsTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    ScriptedSocial* social = nullptr;
    void UseScriptedSocial() {
        auto s = std::make_unique<ScriptedSocial>();
        // Read before the move, which gives up ownership; afterwards this pointer only observes.
        social = s.get();
        world.engine.SetSocial(std::move(s));
    }
    // The component's scene starts: made, then its first frame.
    void SceneStart() {
        world.Scene().CreateObject("Analytics").AddComponent<GM::Analytics>();
        world.Frames(1);
    }
};

TEST_F(AnalyticsTest, TheLocalServicesStartAtOnceAndEachSceneStartReportsAnActivation) {
    SceneStart();
    EXPECT_TRUE(world.engine.Social().IsInitialized());
    EXPECT_TRUE(world.engine.Analytics().IsInitialized());
    EXPECT_EQ(world.engine.Social().AppActivations(), 1);
    SceneStart();  // the scene loaded anew: the service is up already
    EXPECT_EQ(world.engine.Social().AppActivations(), 2);
    const auto& events = world.engine.Analytics().Events();
    ASSERT_EQ(events.count("session_start"), 1u);
    EXPECT_EQ(events.find("session_start")->second, 2);
}

TEST_F(AnalyticsTest, ASocialServiceThatFailsIsLoggedOnceAndAnalyticsStartsAnyway) {
    UseScriptedSocial();
    engine::LogCapture log;
    SceneStart();
    EXPECT_EQ(social->inits, 1);
    EXPECT_TRUE(world.engine.Analytics().IsInitialized()) << "not waiting for the social service";
    social->Finish(false);
    EXPECT_EQ(social->activations, 0);
    int lines = 0;
    // The comparison adds 1 for a line holding the text and 0 otherwise, so a message logged twice
    // would give 2.
    for (const auto& l : log.Lines()) lines += l.text.find("Failed to initialize the social service") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("Analytics:: (Analytics) ")) << "the line names the component";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(AnalyticsTest, ASocialServiceThatComesUpLaterReportsTheActivationThen) {
    UseScriptedSocial();
    SceneStart();
    EXPECT_EQ(social->activations, 0);
    world.Scene().DestroyAll();  // the component may be gone by the time the service answers
    world.Frames(1);
    social->Finish(true);
    EXPECT_EQ(social->activations, 1);
}

}  // namespace
