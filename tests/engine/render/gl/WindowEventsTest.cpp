#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include "app/Game.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"

namespace {

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        engine::Window::Settings s;
        s.width = 300;
        s.height = 600;
        window_ = engine::Window::Create(s, error);
        if (!window_) GTEST_SKIP() << "no window can be opened here: " << error;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
        engine::Application::ResetListeners();
    }
    void TearDown() override {
        engine::Application::ResetListeners();
        window_.reset();
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // Handles the pushed events and starts a frame with them.
    bool Frame() {
        const bool open = window_->PollEvents(input_);
        input_.BeginFrame();
        return open;
    }

    std::unique_ptr<engine::Window> window_;
    engine::Input input_;
};

TEST_F(WindowEventsTest, TheMouseAndTouchesAreThePrimaryPointer) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 120, 400));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input_.PointerPressedThisFrame());
    EXPECT_TRUE(input_.PointerHeld());
    EXPECT_EQ(input_.PointerPosition(), glm::vec2(120, 400));
    EXPECT_EQ(input_.ScreenSize(), glm::vec2(window_->Size()));

    Push(Mouse(SDL_MOUSEMOTION, 150, 380));
    Push(Mouse(SDL_MOUSEMOTION, 10, 10, SDL_TOUCH_MOUSEID));  // SDL's copy of a touch: not the mouse
    Frame();
    EXPECT_EQ(input_.PointerPosition(), glm::vec2(150, 380));
    Push(Mouse(SDL_MOUSEBUTTONUP, 150, 380));
    Frame();
    EXPECT_TRUE(input_.PointerReleasedThisFrame());
    EXPECT_FALSE(input_.PointerHeld());

    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 987654321;
    touch.tfinger.x = 0.5f;
    touch.tfinger.y = 0.25f;
    Push(touch);
    Frame();
    EXPECT_TRUE(input_.PointerHeld());
    EXPECT_EQ(input_.PointerPosition(), glm::vec2(window_->Size()) * glm::vec2(0.5f, 0.25f));
    touch.type = SDL_FINGERUP;
    Push(touch);
    Frame();
    EXPECT_FALSE(input_.PointerHeld());
}

TEST_F(WindowEventsTest, KeysFocusMinimisingAndClosing) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    Push(key);
    key.key.keysym.sym = SDLK_SPACE;
    Push(key);
    Frame();
    EXPECT_TRUE(input_.KeyHeld(engine::Key::Left));
    EXPECT_TRUE(input_.KeyHeld(engine::Key::Space));
    EXPECT_TRUE(input_.PointerHeld());  // Space holds like a finger
    key.type = SDL_KEYUP;
    Push(key);
    Frame();
    EXPECT_FALSE(input_.KeyHeld(engine::Key::Space));

    std::vector<std::string> heard;
    engine::Application::OnFocusChanged([&](bool f) { heard.push_back(f ? "focus" : "blur"); });
    engine::Application::OnPauseChanged([&](bool p) { heard.push_back(p ? "pause" : "resume"); });
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // once minimised stays one pause
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(Frame());
    EXPECT_EQ(heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(Frame());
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
