/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into engine input.
 * Window::Create sets up video, window and context in that order, then hands the last two to an
 * SdlWindow, which releases them when destroyed. PollEvents passes pointer and key events to the
 * given Input, while focus and minimise changes call Application's listeners directly, inside the
 * poll. Pointer positions are in window units, whether they come from the mouse or from touch.
 */
#include "engine/platform/Window.h"

#include <cstring>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

class SdlWindow final : public Window {
public:
    // Takes ownership of both handles and expects the video subsystem to be initialised, since the
    // destructor shuts down all three.
    SdlWindow(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~SdlWindow() override {
        // Reverse order of creation: the context goes before its window, and the video subsystem
        // that both need goes last.
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool PollEvents(Input& input) override;
    void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
    void SetSwapInterval(int interval) override {
        // The member starts at -1, so a first request for 0 or 1 always reaches SDL; repeating the
        // same value costs no driver call.
        if (interval == swapInterval_) return;
        swapInterval_ = interval;
        SDL_GL_SetSwapInterval(interval > 0 ? 1 : 0);
    }
    // Can exceed Size() on a high-density display: a 540x960 window at scale 2 has 1080x1920
    // pixels.
    glm::ivec2 DrawableSize() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {w, h};
    }
    glm::ivec2 Size() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {w, h};
    }

private:
    void Pointer(Input& input, InputEvent::Type type, int finger, glm::vec2 position) {
        InputEvent e;
        e.type = type;
        e.finger = finger;
        e.position = position;
        input.Queue(e);
    }
    // Works on key codes, which follow the keyboard layout, so the letters count by what they type
    // and not by where they sit.
    static Key KeyOf(SDL_Keycode k) {
        switch (k) {
            case SDLK_SPACE: return Key::Space;
            case SDLK_LEFT: case SDLK_a: return Key::Left;
            case SDLK_RIGHT: case SDLK_d: return Key::Right;
            case SDLK_UP: case SDLK_w: return Key::Up;
            case SDLK_DOWN: case SDLK_s: return Key::Down;
            case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Back;
            case SDLK_F1: return Key::F1;
            default: return Key::None;
        }
    }
    // Touch ids are large numbers; fingers are small ints after the mouse's 0.
    int FingerOf(SDL_FingerID id) {
        // A known touch keeps its number for as long as it is down. The used_ check matters
        // because ReleaseFinger leaves the old id in its slot.
        for (int i = 0; i < kFingers; ++i)
            if (fingers_[i] == id && used_[i]) return i + 1;
        // A new touch takes the lowest free slot: with slots 0 and 2 in use it gets slot 1,
        // reported as finger 2.
        for (int i = 0; i < kFingers; ++i)
            if (!used_[i]) {
                used_[i] = true;
                fingers_[i] = id;
                return i + 1;
            }
        // With all ten slots taken, a further touch is reported as finger 10 and gets no slot of
        // its own.
        return kFingers;
    }
    void ReleaseFinger(SDL_FingerID id) {
        for (int i = 0; i < kFingers; ++i)
            if (fingers_[i] == id) used_[i] = false;
    }

    static constexpr int kFingers = 10;
    SDL_Window* window_;
    SDL_GLContext context_;
    int swapInterval_ = -1;
    SDL_FingerID fingers_[kFingers] = {};
    bool used_[kFingers] = {};
    bool minimised_ = false;
    int sleepTimeout_ = 0;  // what was last applied; 0 never is
};

// Drains the whole queue even after a close request, so events behind it are still delivered
// before false is returned.
bool SdlWindow::PollEvents(Input& input) {
    bool open = true;
    SDL_Event e;
    const glm::vec2 size(Size());
    input.SetScreenSize(size);
    // Calls SDL only when the setting has changed since the last poll. Any value other than
    // kNeverSleep turns the screen saver back on.
    if (const int sleep = Application::SleepTimeout(); sleep != sleepTimeout_) {
        sleepTimeout_ = sleep;
        if (sleep == Application::kNeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: open = false; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: Application::NotifyFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: Application::NotifyFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // The flag lets one pause through per minimise, and a resume only after a
                        // pause; maximising a window that was not minimised notifies nobody.
                        if (!minimised_) Application::NotifyPause(true);
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (minimised_) Application::NotifyPause(false);
                        minimised_ = false;
                        break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches come as finger events; SDL's mouse copies of them are skipped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Pointer(input, e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                        0, glm::vec2(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Sent whether or not a button is held, so moves can arrive with no PointerDown
                // before them.
                Pointer(input, InputEvent::Type::PointerMove, 0, glm::vec2(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                // SDL gives touch positions as fractions of the window, so they are scaled to
                // window units: (0.5, 0.25) in a 540x960 window becomes (270, 240).
                Pointer(input, InputEvent::Type::PointerDown, FingerOf(e.tfinger.fingerId),
                        glm::vec2(e.tfinger.x, e.tfinger.y) * size);
                break;
            case SDL_FINGERMOTION:
                Pointer(input, InputEvent::Type::PointerMove, FingerOf(e.tfinger.fingerId),
                        glm::vec2(e.tfinger.x, e.tfinger.y) * size);
                break;
            case SDL_FINGERUP:
                Pointer(input, InputEvent::Type::PointerUp, FingerOf(e.tfinger.fingerId),
                        glm::vec2(e.tfinger.x, e.tfinger.y) * size);
                // Must follow the FingerOf call above, which would otherwise no longer find the
                // touch and would claim a slot for it again.
                ReleaseFinger(e.tfinger.fingerId);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key counts once: auto-repeat is dropped, leaving one press and one
                // release.
                if (e.key.repeat) break;
                const Key k = KeyOf(e.key.keysym.sym);
                if (k == Key::None) break;
                InputEvent ke;
                ke.type = InputEvent::Type::Key;
                ke.key = static_cast<int>(k);
                ke.pressed = e.type == SDL_KEYDOWN;
                input.Queue(ke);
                break;
            }
            default: break;
        }
    }
    return open;
}

}  // namespace

// Each failure undoes the steps that had succeeded. SDL's error text is copied first, since the
// clean-up calls could replace it.
std::unique_ptr<Window> Window::Create(const Settings& s, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to its offscreen driver; that counts as
    // a display only when asked for by name (SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The variable may hold a list, so a substring match is used: "x11,offscreen" accepts the
    // offscreen driver.
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(asked && std::strstr(asked, driver))) {
        error = "no display found (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // This mode covers the screen at the desktop's own resolution, so the window's size can differ
    // from the width and height asked for.
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w, ctx);
    return std::make_unique<SdlWindow>(w, ctx);
}

}  // namespace engine
