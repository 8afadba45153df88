/*
 * Feeds made-up SDL events to the window and checks what the input state and the application
 * callbacks make of them. Events are queued with Push and take effect at the next Frame, so the
 * state is read only after that call. Frame returns false once the window has been asked to close.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"
#include "support/WindowEventsFixture.h"

namespace {

using Tests::WindowEventsTest;

TEST_F(WindowEventsTest, TheMouseAndTouchesAreThePrimaryPointer) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 120, 400));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input_.PointerPressedThisFrame());
    EXPECT_TRUE(input_.PointerHeld());
    EXPECT_EQ(input_.PointerPosition(), glm::vec2(120, 400));
    EXPECT_EQ(input_.ScreenSize(), glm::vec2(window_->Size()));

    Push(Mouse(SDL_MOUSEMOTION, 150, 380));
    // Pushed after the real motion, so if it were not ignored the pointer would end at (10, 10).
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
    // SDL gives finger positions as fractions of the window, so the expected position is scaled by
    // the window's size.
    touch.tfinger.x = 0.5f;
    touch.tfinger.y = 0.25f;
    Push(touch);
    Frame();
    EXPECT_TRUE(input_.PointerHeld());
    EXPECT_EQ(input_.PointerPosition(), glm::vec2(window_->Size()) * glm::vec2(0.5f, 0.25f));
    // The same struct keeps its finger id, so this release matches the press above.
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
    // SDL copies an event into its queue, so one struct can be changed and pushed again.
    key.key.keysym.sym = SDLK_SPACE;
    Push(key);
    Frame();
    EXPECT_TRUE(input_.KeyHeld(engine::Key::Left));
    EXPECT_TRUE(input_.KeyHeld(engine::Key::Space));
    EXPECT_TRUE(input_.PointerHeld());  // Space holds like a finger
    key.type = SDL_KEYUP;
    // The struct still holds Space, so only that key is released and A stays down.
    Push(key);
    Frame();
    EXPECT_FALSE(input_.KeyHeld(engine::Key::Space));

    std::vector<std::string> heard;
    // Both callbacks write to one list, so the order between focus and pause changes is checked
    // too.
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

}  // namespace
