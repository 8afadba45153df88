// The frame-rate label: the mean of the frames' truncated rates every 0.3 s
// of game time, halves rounded to the even number, and hidden from players.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/content/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"
#include "ui/FPS.h"

namespace {

// A real frame time whose rate truncates to `rate` without float doubt.
float FrameOf(int rate) { return 1.0f / (static_cast<float>(rate) + 0.5f); }

struct FpsLabel {
    Tests::TestWorld world;
    UI::FPS* fps = nullptr;
    engine::Text* text = nullptr;

    explicit FpsLabel(bool show) {
        engine::Template tpl(nlohmann::json::parse(R"({"name": "FPS", "components": [
            {"type": "Text", "fields": {"text": "-"}},
            {"type": "FPS", "fields": {"_show": )" + std::string(show ? "true" : "false") + "}}]}"),
                             "fps.json", world.engine.Assets());
        engine::SceneObject& o = tpl.Instantiate(world.Scene());
        fps = o.GetComponent<UI::FPS>();
        text = o.GetComponent<engine::Text>();
    }
};

TEST(FpsLabel, ShowsTheMeanRateEveryRefreshWithHalvesToEven) {
    FpsLabel label(true);
    const struct {
        int a, b;
        const char* shown;
    } cases[] = {{64, 64, "64"}, {64, 65, "64"}, {65, 66, "66"}, {10, 13, "12"}, {30, 31, "30"}, {1, 2, "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        label.text->text = "-";
        // 0.25 s of game time is short of a refresh; 0.0625 more reaches it.
        label.fps->Tick(0.25f, FrameOf(c.a));
        EXPECT_EQ(label.text->text, "-");
        EXPECT_EQ(label.fps->count, 1);
        label.fps->Tick(0.0625f, FrameOf(c.b));
        EXPECT_EQ(label.text->text, c.shown);
        EXPECT_EQ(label.fps->count, 0);
        EXPECT_EQ(label.fps->cash, 0);
        EXPECT_EQ(label.fps->timer, 0);
    }
    // The rate is real time's: a paused game (no game time) counts on but never refreshes.
    for (int i = 0; i < 100; ++i) label.fps->Tick(0, FrameOf(20));
    EXPECT_EQ(label.text->text, "2");
    EXPECT_EQ(label.fps->count, 100);
    // A frame of no real time has no rate and stays out of the mean.
    label.fps->Tick(0.3f, 0);
    EXPECT_EQ(label.text->text, "20");
}

TEST(FpsLabel, FollowsTheEngineFramesWhenShownAndIsOffForPlayers) {
    FpsLabel shown(true);
    shown.world.Frames(19, 1.0 / 64);  // 0.297 s: not yet
    EXPECT_EQ(shown.text->text, "-");
    shown.world.Frames(1, 1.0 / 64);
    EXPECT_EQ(shown.text->text, "64");

    // Without the setting only a debug build shows it.
    FpsLabel hidden(false);
    EXPECT_EQ(hidden.fps->GetSceneObject().ActiveSelf(), UI::FPS::kInDebugBuild);
    EXPECT_TRUE(shown.fps->GetSceneObject().ActiveSelf());
}

}  // namespace
