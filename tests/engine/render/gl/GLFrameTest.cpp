#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <set>

#include "app/Game.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/Model.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "player/Player.h"
#include "support/TestWorld.h"

namespace {

// Opens a small GL window: with no display, on the offscreen (EGL) driver.
// Skips the test with the reason when neither works.
class GLFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        engine::Window::Settings s;
        s.width = 270;
        s.height = 480;
        window_ = engine::Window::Create(s, error);
        if (!window_) GTEST_SKIP() << "no GL window can be opened here: " << error;
        device_ = std::make_unique<engine::GLRenderDevice>();
        size_ = window_->DrawableSize();
        device_->SetViewport(size_.x, size_.y);
    }
    void TearDown() override {
        device_.reset();
        window_.reset();
    }

    struct Pixel {
        int r, g, b;
    };
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    void Read() { device_->ReadPixels(pixels_, width_, height_); }
    // Pixel position of a world point for the camera (top-left origin).
    glm::ivec2 Project(const engine::Camera& camera, glm::vec3 p) const {
        const glm::vec4 clip = camera.ViewProjection(static_cast<float>(width_) / height_) * glm::vec4(p, 1);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * width_), static_cast<int>((0.5f - ndc.y * 0.5f) * height_)};
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::GLRenderDevice> device_;
    glm::ivec2 size_{0};
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

TEST_F(GLFrameTest, AKnownSceneShowsSkyRoadAndABoxWhereTheCameraLooks) {
    Tests::TestWorld world;
    engine::RenderPipeline pipeline(world.engine, *device_);
    pipeline.SetViewport(size_.x, size_.y);
    auto& camObject = world.Scene().CreateObject("camera");
    camObject.GetTransform().SetPosition({0, 3, -6});
    camObject.GetTransform().SetEulerAngles({15, 0, 0});
    auto* camera = camObject.AddComponent<engine::Camera>();
    camera->backgroundColor = {0.5f, 0.7f, 0.9f, 1};
    auto& road = world.Scene().CreateObject("road");
    road.GetTransform().SetPosition({0, -0.05f, 40});
    road.GetTransform().SetLocalScale({8, 0.1f, 100});
    road.AddComponent<engine::MeshRenderer>()->color = {0.3f, 0.3f, 0.32f, 1};
    auto& box = world.Scene().CreateObject("box");
    box.GetTransform().SetPosition({0, 1, 12});
    box.GetTransform().SetLocalScale({2, 2, 2});
    box.AddComponent<engine::MeshRenderer>()->color = {0.9f, 0.1f, 0.1f, 1};
    // A flat disc on the road: one-sided, so it only shows when faces wind the right way.
    engine::Model disc;
    disc.parts.resize(1);
    disc.parts[0].shape = "disc";
    disc.parts[0].size = {3, 1, 3};
    disc.parts[0].color = {0.1f, 0.9f, 0.2f, 1};
    disc.OnLoaded();
    auto& marker = world.Scene().CreateObject("marker");
    marker.GetTransform().SetPosition({0, 0.02f, 5});
    marker.AddComponent<engine::MeshRenderer>()->model = &disc;
    // A hundred small boxes of one mesh off to the side: instanced, not a call each.
    for (int i = 0; i < 100; ++i) {
        auto& b = world.Scene().CreateObject("small");
        b.GetTransform().SetPosition({-3.0f + 0.06f * i, 0.1f, 20.0f + i * 0.3f});
        b.GetTransform().SetLocalScale({0.05f, 0.2f, 0.05f});
        b.AddComponent<engine::MeshRenderer>()->color = {0.2f, 0.8f, 0.2f, 1};
    }
    world.Frames(1);
    Read();

    const Pixel sky = At(width_ / 2, 2);
    EXPECT_NEAR(sky.r, 128, 3);
    EXPECT_NEAR(sky.g, 179, 3);
    EXPECT_NEAR(sky.b, 230, 3);
    const glm::ivec2 roadPixel = Project(*camera, {0, 0, 1});
    ASSERT_GE(roadPixel.y, 0);
    ASSERT_LT(roadPixel.y, height_);
    const Pixel r = At(roadPixel.x, roadPixel.y);
    EXPECT_LT(std::abs(r.r - r.b), 20) << r.r << " " << r.g << " " << r.b;  // grey
    EXPECT_GT(r.r, 40);
    EXPECT_LT(r.r, 140);
    const glm::ivec2 discPixel = Project(*camera, {0, 0.02f, 5});
    const Pixel d = At(discPixel.x, discPixel.y);
    EXPECT_GT(d.g, 2 * d.r) << d.r << " " << d.g << " " << d.b;  // green, seen from above
    const glm::ivec2 boxPixel = Project(*camera, {0, 1, 11});
    const Pixel b = At(boxPixel.x, boxPixel.y);
    EXPECT_GT(b.r, 2 * b.g) << b.r << " " << b.g << " " << b.b;  // red
    EXPECT_GT(b.r, 100);

    const auto& stats = pipeline.Stats();
    EXPECT_GE(stats.visibleRenderers, 100);
    EXPECT_EQ(stats.drawCalls, 2);  // every box is the one unit box mesh, and the disc
}

TEST_F(GLFrameTest, TheBotsRunDrawsRoadTrafficAndTheCharacter) {
    App::Options o;
    o.bot = true;
    o.seed = 3;
    o.contentDir = LR_SOURCE_DIR "/content";
    o.dataDir = ::testing::TempDir() + "/laneraider-gl-frame";
    App::Game game(o);
    game.UseRenderDevice(device_.get());
    game.Render().SetViewport(size_.x, size_.y);
    game.Load();
    game.RunFrames(240);
    Read();
    const engine::RenderStats stats = game.Render().Stats();
    game.UseRenderDevice(nullptr);

    std::set<int> colours;
    int asphalt = 0;
    for (int y = 0; y < height_; y += 2)
        for (int x = 0; x < width_; x += 2) {
            const Pixel p = At(x, y);
            colours.insert((p.r / 8) << 10 | (p.g / 8) << 5 | (p.b / 8));
            const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            if (hi < 110 && hi - lo < 40) ++asphalt;  // dark grey
        }
    EXPECT_GT(colours.size(), 60u);  // not blank: road, ground, cars, shading
    EXPECT_GT(asphalt, width_ * height_ / 4 / 10);  // a tenth of the picture is road

    const auto* camera = engine::Camera::Main(game.GetEngine().GetScene());
    ASSERT_NE(camera, nullptr);
    auto* player = game.GetEngine().GetScene().FindObjectOfType<PlayerControl::Player>();
    ASSERT_NE(player, nullptr);
    const glm::ivec2 at = Project(*camera, player->GetTransform().Position() + glm::vec3(0, 0.1f, 0));
    bool jacket = false;  // the character's pink-red jacket around its middle
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = at.x + dx, y = at.y + dy;
            if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
            const Pixel p = At(x, y);
            jacket = jacket || (p.r > 150 && p.g < 110 && p.b > 40);
        }
    EXPECT_TRUE(jacket) << "no character at pixel " << at.x << "," << at.y;
    EXPECT_LT(stats.drawCalls, 12);  // one per shape in use and one for the blended geometry
    EXPECT_GT(stats.visibleRenderers, 20);
    EXPECT_GT(stats.instances, 10 * stats.drawCalls);
}

}  // namespace
