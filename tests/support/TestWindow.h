#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Window.h"

namespace Tests {

// Opens a small window for a test: on the offscreen (EGL) driver when there is
// no display. Empty, with the reason in `error`, when none can be opened.
inline std::unique_ptr<engine::Window> OpenTestWindow(int width, int height, std::string& error) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Window::Settings s;
    s.width = width;
    s.height = height;
    return engine::Window::Create(s, error);
}

}  // namespace Tests
