// Named clips on UI objects: keyed position, scale, alpha and colour, events
// that call named operations, loops, and time that slow motion does not slow.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiAnimator.h"
#include "tests/engine/ui/UiWorld.h"

namespace {

// A score pop and a blinking loop, as a content file holds them.
const char* kHud = R"({
  "name": "Hud", "components": [{"type": "Canvas"}],
  "children": [{"name": "Score", "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0]}},
    {"type": "Image"},
    {"type": "UiAnimator", "fields": {"clips": [
      {"name": "pop", "duration": 0.4,
       "scale": {"interpolation": "linear", "keys": [[0, 1], [0.2, 1.5], [0.4, 1]]},
       "positionY": {"interpolation": "linear", "keys": [[0, 0], [0.4, 100]]},
       "alpha": {"interpolation": "linear", "keys": [[0, 0], [0.2, 1]]},
       "color": {"interpolation": "linear", "keys": [[0, 0], [0.4, 1]]},
       "colorFrom": "#ffffff", "colorTo": "#ff0000",
       "events": [{"time": 0, "operation": "started"}, {"time": 0.2, "operation": "peak"},
                  {"time": 0.4, "operation": "done"}]},
      {"name": "blink", "duration": 0.5, "loop": true, "events": [{"time": 0.25, "operation": "blink"}]}]}}]}]
})";

struct HudWorld : Tests::UiWorld {
    engine::Template tpl{nlohmann::json::parse(kHud), "hud.json", world.engine.Assets()};
    engine::SceneObject& hud = tpl.Instantiate(world.Scene());
    engine::SceneObject& score = hud.GetTransform().GetChild(0)->GetSceneObject();
    engine::UiAnimator* animator = score.GetComponent<engine::UiAnimator>();
    std::vector<std::string> calls;
    HudWorld() {
        for (const char* op : {"started", "peak", "done", "blink"})
            animator->SetOperation(op, [this, op] { calls.push_back(op); });
    }
};

TEST(UiAnimator, AClipKeysItsChannelsAndCallsItsOperationsOnTime) {
    HudWorld w;
    ASSERT_TRUE(w.animator->Play("pop"));
    EXPECT_EQ(w.calls, (std::vector<std::string>{"started"}));
    auto* image = w.score.GetComponent<engine::Image>();
    auto* rect = w.score.GetComponent<engine::RectTransform>();
    const struct {
        float dt;
        float scale, y, alpha, green;
        std::vector<std::string> calls;
    } steps[] = {
        {0.1f, 1.25f, 25, 0.5f, 0.75f, {"started"}},
        {0.1f, 1.5f, 50, 1, 0.5f, {"started", "peak"}},
        {0.1f, 1.25f, 75, 1, 0.25f, {"started", "peak"}},
        {0.5f, 1, 100, 1, 0, {"started", "peak", "done"}},  // past the end: ends on the last values
    };
    for (const auto& s : steps) {
        w.animator->Advance(s.dt);
        EXPECT_NEAR(w.score.GetTransform().LocalScale().x, s.scale, 1e-4);
        EXPECT_NEAR(rect->anchoredPosition.y, s.y, 1e-3);
        EXPECT_NEAR(image->color.a, s.alpha, 1e-4);
        EXPECT_NEAR(image->color.g, s.green, 1e-4);
        EXPECT_EQ(w.calls, s.calls);
    }
    EXPECT_FALSE(w.animator->IsPlaying());
    // Alpha goes to the object's canvas group when it has one.
    auto* group = w.score.AddComponent<engine::CanvasGroup>();
    w.animator->Play("pop");
    w.animator->Advance(0.1f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
}

TEST(UiAnimator, LoopsFireEveryPassAndRunInUnscaledTime) {
    HudWorld w;
    w.animator->Play("blink");
    w.animator->Advance(1.3f);  // one long frame crosses three passes' events
    EXPECT_EQ(w.calls, (std::vector<std::string>{"blink", "blink", "blink"}));
    EXPECT_TRUE(w.animator->IsPlaying("blink"));

    // Slow motion does not slow the screen: frames of the engine advance it at full speed.
    w.calls.clear();
    w.world.engine.GetClock().SetTimeScale(0.1f);
    w.animator->Play("pop");
    w.world.Frames(30);  // half a second of real time
    EXPECT_FALSE(w.animator->IsPlaying());
    EXPECT_EQ(w.calls.back(), "done");
    w.animator->unscaledTime = false;
    w.calls.clear();
    w.animator->Play("pop");
    w.world.Frames(30);
    EXPECT_TRUE(w.animator->IsPlaying()) << "in game time it has run 0.05 s";
}

TEST(UiAnimator, UnknownClipsAndOperationsAreWarnedAbout) {
    HudWorld w;
    engine::LogCapture log;
    EXPECT_FALSE(w.animator->Play("spin"));
    w.animator->SetOperation("peak", nullptr);
    engine::UiAnimator& other = *w.score.AddComponent<engine::UiAnimator>();
    other.clips = w.animator->clips;
    other.Play("pop");
    other.Advance(1);
    const auto& lines = log.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("no clip named 'spin'"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[1].text.find("calls 'started', which nothing set"), std::string::npos) << lines[1].text;
    EXPECT_EQ(lines.size(), 2u) << "one warning per animator";
}

}  // namespace
