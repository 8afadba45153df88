// The real game drawn into a GL window and played through its events.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "player/Player.h"
#include "support/GLFrameFixture.h"
#include "support/WindowEventsFixture.h"

namespace {

using Tests::GLFrameTest;
using Tests::WindowEventsTest;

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

TEST_F(WindowEventsTest, TheRealGameIsPlayedWithTheMouseThroughTheWindow) {
    App::Options o;
    o.seed = 4;
    o.contentDir = LR_SOURCE_DIR "/content";
    o.dataDir = ::testing::TempDir() + "/laneraider-mouse-play";
    App::Game game(o);
    game.Load();
    engine::Engine& engine = game.GetEngine();
    auto frame = [&] {
        window_->PollEvents(engine.GetInput());
        game.RunFrame();
    };
    while (game.Frames() < 40) frame();  // the menu is up, the sedan centred
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 270, 528));  // a tap on it starts the run
    frame();
    Push(Mouse(SDL_MOUSEBUTTONUP, 270, 528));
    while (game.Frames() < 90) frame();  // the run has started on the spawn car
    ASSERT_TRUE(game.Runs()->InRun());
    const auto before = game.Report()["signals"];
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 270, 700));
    while (game.Frames() < 120) frame();
    Push(Mouse(SDL_MOUSEMOTION, 330, 700));  // drag: steers while held
    while (game.Frames() < 150) frame();
    Push(Mouse(SDL_MOUSEBUTTONUP, 330, 700));  // release: jump
    while (game.Frames() < 160) frame();
    const auto after = game.Report()["signals"];
    EXPECT_EQ(after["InputTap"].get<int>() - before["InputTap"].get<int>(), 1);
    EXPECT_EQ(after["InputUnTap"].get<int>() - before["InputUnTap"].get<int>(), 1);
    EXPECT_EQ(after["PlayerJumped"].get<int>() - before["PlayerJumped"].get<int>(), 1);
}

}  // namespace
