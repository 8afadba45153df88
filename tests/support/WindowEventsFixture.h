#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"
#include "support/TestWindow.h"

namespace Tests {

// A small window (offscreen without a display) whose input events the test
// pushes itself; skips the test with the reason when no window opens.
class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = OpenTestWindow(300, 600, error);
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

}  // namespace Tests
