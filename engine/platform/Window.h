#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/platform/InputSource.h"

namespace engine {

// The game's window with its GL context, behind a small interface that each
// platform provides (desktop: an SDL window with OpenGL 3.3 core; browser: the
// page's canvas with WebGL 2). The window is also where the input comes from:
// the mouse and touches become the primary pointer, keys the desktop aids,
// focus and minimising (or a hidden page) the application's notifications.
class Window : public InputSource {
public:
    struct Settings {
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        std::string title = "Lane Raider";
    };

    virtual ~Window() = default;

    // Opens the platform's window with its GL context made current. Returns
    // none and sets `error` when no display or no such context is available.
    static std::unique_ptr<Window> Create(const Settings& settings, std::string& error);

    virtual void SwapBuffers() = 0;
    // 0: no vertical synchronisation, 1: every refresh.
    virtual void SetSwapInterval(int interval) = 0;
    // The size in pixels the GL frame has, and the size in window units
    // pointer positions are given in.
    virtual glm::ivec2 DrawableSize() const = 0;
    virtual glm::ivec2 Size() const = 0;
};

}  // namespace engine
