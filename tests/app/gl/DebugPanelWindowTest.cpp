// The debug panel in a real window: drawn over the game with GL, and opened
// and closed by F1 from the window's own key events.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Game.h"
#include "engine/debugui/DebugPanel.h"
#include "support/GLFrameFixture.h"
#include "support/WindowEventsFixture.h"

namespace {

using Tests::GLFrameTest;
using Tests::WindowEventsTest;

// The caller's suffix gives each test its own data directory, while the fixed seed is the same for
// both.
App::Options PanelOptions(const char* data) {
    App::Options o;
    o.seed = 3;
    o.contentDir = LR_SOURCE_DIR "/content";
    o.dataDir = ::testing::TempDir() + "/laneraider-" + data;
    return o;
}

// Dark panel background and light type inside the panel's rectangle, as a
// share of its pixels; the menu drawn there without the panel has neither.
struct PanelLook {
    // Look first counts matching pixels here, then divides by the number sampled, so the results
    // lie between 0 and 1.
    double dark = 0, light = 0;
};

class DebugPanelFrameTest : public GLFrameTest {
protected:
    // With open true, lo and hi are outputs taken from the panel's window; with open false they
    // are inputs, naming the area to sample. The open call therefore has to come first.
    PanelLook Look(bool open, glm::vec2& lo, glm::vec2& hi) {
        App::Options o = PanelOptions("gl-debug-panel");
        o.debugPanel = open;
        App::Game game(o);
        game.UseRenderDevice(device_.get());
        game.Render().SetViewport(size_.x, size_.y);
        game.GetEngine().GetInput().SetScreenSize(glm::vec2(size_));
        game.Load();
        for (int i = 0; i < 3; ++i) {  // a new window shows from its second frame
            game.RunFrame();
            // Drawn after the game's frame so the panel lands on top of it, and before Read takes
            // the pixels.
            game.GetEngine().Debug().RenderGL(size_.x, size_.y);
        }
        Read();
        if (open) {
            EXPECT_TRUE(game.GetEngine().Debug().WindowRect(lo, hi));
        }
        // The device belongs to the fixture, so the game lets go of it before it is destroyed at
        // the end of this call.
        game.UseRenderDevice(nullptr);
        PanelLook look;
        int n = 0;
        // Two pixels are trimmed from each side to keep the window's edge out of the shares.
        for (int y = static_cast<int>(lo.y) + 2; y < static_cast<int>(hi.y) - 2; ++y)
            for (int x = static_cast<int>(lo.x) + 2; x < static_cast<int>(hi.x) - 2; ++x, ++n) {
                const Pixel p = At(x, y);
                // Dark is judged by the brightest channel: (20, 30, 44) counts, (20, 30, 45) does
                // not. Light needs all three above 200, so a strongly coloured pixel is neither.
                const int hiC = std::max({p.r, p.g, p.b});
                look.dark += hiC < 45;
                look.light += p.r > 200 && p.g > 200 && p.b > 200;
            }
        // An empty rectangle samples nothing and leaves both shares at 0 instead of dividing by
        // zero.
        if (n > 0) {
            look.dark /= n;
            look.light /= n;
        }
        return look;
    }
};

TEST_F(DebugPanelFrameTest, TheOpenPanelIsDrawnOverTheGameWithReadableType) {
    glm::vec2 lo(0), hi(0);
    const PanelLook open = Look(true, lo, hi);
    ASSERT_GT(hi.x - lo.x, 100);
    ASSERT_GT(hi.y - lo.y, 100);
    // Reuses the rectangle found by the open call, so both looks cover the same pixels.
    const PanelLook closed = Look(false, lo, hi);
    EXPECT_GT(open.dark, 0.3) << "the panel's dark background (about 0.4: rows of widgets cover the rest)";
    EXPECT_GT(open.light, 0.005) << "its white type (the game's own shows no more through the background)";
    EXPECT_LT(closed.dark, 0.1) << "closed, the game shows there";
}

TEST_F(WindowEventsTest, F1FromTheWindowOpensAndClosesThePanel) {
    App::Game game(PanelOptions("window-debug-panel"));
    game.Load();
    engine::Engine& engine = game.GetEngine();
    // Sends one F1 event through the window's queue into the engine's input, then runs a frame so
    // the panel can react before the caller checks it.
    auto key = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_F1;
        Push(e);
        window_->PollEvents(engine.GetInput());
        game.RunFrame();
    };
    game.RunFrames(5);
    EXPECT_FALSE(engine.Debug().IsOpen());
    key(SDL_KEYDOWN);
    EXPECT_TRUE(engine.Debug().IsOpen());
    key(SDL_KEYUP);
    EXPECT_TRUE(engine.Debug().IsOpen()) << "the release changes nothing";
    key(SDL_KEYDOWN);
    EXPECT_FALSE(engine.Debug().IsOpen());
}

}  // namespace
