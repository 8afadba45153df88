// The UI overlay drawn by the GL device over a 3D frame at the two phone
// sizes: shapes, fills and outlined text land where the canvas put them and
// look the same at half and full size, in one draw call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineWorld.h"
#include "support/TestWindow.h"

namespace {

struct Rgb {
    int r, g, b;
};

struct Hud {
    engine::Canvas* canvas;
    engine::SceneObject* Add(const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        auto& o = canvas->GetSceneObject().GetScene().CreateObject(name, &canvas->GetTransform());
        auto* r = o.AddComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return &o;
    }
};

// A sky-blue frame with a red bar at the top left, a green circle, a half
// radial ring, a coin and a check, and an outlined score along the top.
void BuildHud(Tests::EngineWorld& world) {
    auto& cam = world.Scene().CreateObject("camera");
    cam.AddComponent<engine::Camera>()->backgroundColor = {0.5f, 0.7f, 0.9f, 1};
    Hud hud{world.Scene().CreateObject("hud").AddComponent<engine::Canvas>()};
    auto* bar = hud.Add("bar", {0, 1}, {240, -240}, {400, 80})->AddComponent<engine::Image>();
    bar->color = {0.9f, 0.1f, 0.1f, 1};
    auto* circle = hud.Add("circle", {0.5f, 0.5f}, {-250, 0}, {300, 300})->AddComponent<engine::Image>();
    circle->shape = engine::Image::Shape::Circle;
    circle->color = {0.1f, 0.8f, 0.2f, 1};
    auto* ring = hud.Add("timer", {0.5f, 0.5f}, {250, 0}, {300, 300})->AddComponent<engine::Image>();
    ring->shape = engine::Image::Shape::Circle;
    ring->fillMethod = engine::Image::Fill::Radial;
    ring->fillAmount = 0.5f;
    ring->color = {1, 1, 1, 1};
    auto* coin = hud.Add("coin", {0.5f, 0}, {-150, 400}, {200, 200})->AddComponent<engine::Image>();
    coin->shape = engine::Image::Shape::Coin;
    coin->color = {1.0f, 0.78f, 0.15f, 1};
    auto* check = hud.Add("check", {0.5f, 0}, {150, 400}, {200, 200})->AddComponent<engine::Image>();
    check->shape = engine::Image::Shape::Check;
    check->color = {0.2f, 0.9f, 0.3f, 1};
    auto* score = hud.Add("score", {0.5f, 1}, {0, -520}, {1000, 200})->AddComponent<engine::Text>();
    score->face = engine::UiFace::Display;
    score->text = "1234 M";
    score->fontSize = 180;
    score->outlineWidth = 6;
    score->outlineColor = {0.05f, 0.05f, 0.1f, 1};
    score->shadowOffset = {0, -8};
    auto* label = hud.Add("label", {0.5f, 0}, {0, 180}, {1000, 100})->AddComponent<engine::Text>();
    label->text = "Tap to jump, hold to ride";
    label->fontSize = 70;
}

TEST(UiOverlay, TheCanvasDrawsOverTheSceneTheSameAtHalfAndFullSize) {
    for (glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        std::string error;
        auto window = Tests::OpenTestWindow(size.x, size.y, error);
        if (!window) GTEST_SKIP() << "no GL window can be opened here: " << error;
        const glm::ivec2 drawable = window->DrawableSize();
        if (drawable != size) GTEST_SKIP() << "the window came out " << drawable.x << "x" << drawable.y;
        engine::GLRenderDevice device;
        device.SetViewport(size.x, size.y);
        Tests::EngineWorld world;
        engine::RenderPipeline pipeline(world.engine, device);
        pipeline.SetViewport(size.x, size.y);
        BuildHud(world);
        world.Frames(1);
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        device.ReadPixels(pixels, w, h);
        if (const char* dir = std::getenv("LR_UI_SHOT_DIR")) {
            const std::string file = std::string(dir) + "/ui-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
            EXPECT_TRUE(engine::WritePng(file, pixels, w, h, error)) << error;
        }
        // Reference canvas units (1080 x 1920, y up) to this screen's pixels.
        const float k = static_cast<float>(w) / 1080;
        auto At = [&](float cx, float cy) {
            const int x = static_cast<int>(cx * k), y = static_cast<int>((1920 - cy) * k);
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
        };
        const std::string at = std::to_string(w) + "x" + std::to_string(h);
        const Rgb sky = At(1060, 20);
        EXPECT_NEAR(sky.b, 230, 3) << at;
        const Rgb bar = At(240, 1680);
        EXPECT_GT(bar.r, 200) << at;
        EXPECT_LT(bar.g, 50) << at;
        const Rgb circle = At(290, 960), circleCorner = At(290 - 145, 960 + 145);
        EXPECT_GT(circle.g, 180) << at;
        EXPECT_NEAR(circleCorner.b, 230, 3) << at << ": a circle, not its square";
        // Half a radial fill from the top, clockwise: the right half.
        const Rgb ringRight = At(790 + 100, 960), ringLeft = At(790 - 100, 960);
        EXPECT_GT(ringRight.r, 240) << at;
        EXPECT_NEAR(ringLeft.r, 128, 3) << at;
        // The score: light glyph cores and the dark outline around them in its box.
        int light = 0, dark = 0;
        for (float cx = 40; cx < 1040; cx += 4)
            for (float cy = 1300; cy < 1500; cy += 4) {
                const Rgb p = At(cx, cy);
                if (p.r > 235 && p.g > 235 && p.b > 235) ++light;
                if (p.r < 40 && p.b < 60) ++dark;
            }
        EXPECT_GT(light, 200) << at;
        EXPECT_GT(dark, 100) << at;
        // The whole overlay is one call after the (empty) scene.
        EXPECT_EQ(pipeline.Stats().drawCalls, 1) << at;
    }
}

}  // namespace
