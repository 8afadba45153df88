#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Input;

// The game's window with its GL context, behind a small interface so that
// another platform layer can provide it. Events go to the engine: the mouse
// and touches become the primary pointer, keys the desktop aids, focus and
// minimising the application's focus and pause notifications.
class Window {
public:
    struct Settings {
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        std::string title = "Lane Raider";
    };

    virtual ~Window() = default;

    // Opens an SDL window with an OpenGL 3.3 core context made current.
    // Returns none and sets `error` when no display or no such context is
    // available.
    static std::unique_ptr<Window> Create(const Settings& settings, std::string& error);

    // Handles the pending events; false once the window was asked to close.
    virtual bool PollEvents(Input& input) = 0;
    virtual void SwapBuffers() = 0;
    // 0: no vertical synchronisation, 1: every refresh.
    virtual void SetSwapInterval(int interval) = 0;
    // The size in pixels the GL frame has, and the size in window units
    // pointer positions are given in.
    virtual glm::ivec2 DrawableSize() const = 0;
    virtual glm::ivec2 Size() const = 0;
};

}  // namespace engine
