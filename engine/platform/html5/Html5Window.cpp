#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
// The canvas is drawn at the device's pixel ratio up to this: a phone's 3x
// screen would cost more than twice the pixels of 2x for little to see.
constexpr double kMaxPixelRatio = 2.0;

// The page's canvas with a WebGL 2 context. The browser's events arrive
// between frames; pointer and key events wait in a list for the next
// PollEvents, while focus and visibility changes are told at once, since a
// hidden page may draw no further frame (and the profile must save now).
class Html5Window final : public Window {
public:
    explicit Html5Window(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : context_(context) {
        pending_.reserve(256);
        emscripten_set_touchstart_callback(kCanvas, this, true, &Html5Window::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &Html5Window::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &Html5Window::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &Html5Window::OnTouch);
        emscripten_set_mousedown_callback(kCanvas, this, true, &Html5Window::OnMouse);
        emscripten_set_mouseup_callback(kCanvas, this, true, &Html5Window::OnMouse);
        emscripten_set_mousemove_callback(kCanvas, this, true, &Html5Window::OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Html5Window::OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Html5Window::OnKey);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Html5Window::OnFocus);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Html5Window::OnFocus);
        emscripten_set_visibilitychange_callback(this, true, &Html5Window::OnVisibility);
        emscripten_set_beforeunload_callback(this, &Html5Window::OnUnload);
        Resize();
    }
    ~Html5Window() override {
        emscripten_html5_remove_all_event_listeners();
        emscripten_webgl_destroy_context(context_);
    }

    bool PollEvents(Input& input) override {
        Resize();
        input.SetScreenSize(glm::vec2(cssSize_));
        for (const InputEvent& e : pending_) input.Queue(e);
        pending_.clear();
        return true;  // a page is closed by the browser, never by the game
    }
    void SwapBuffers() override {}         // the browser shows the canvas after each animation frame
    void SetSwapInterval(int) override {}  // the animation frame follows the display already
    glm::ivec2 DrawableSize() const override { return drawable_; }
    glm::ivec2 Size() const override { return cssSize_; }

private:
    void Resize() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        const double ratio = std::min(std::max(emscripten_get_device_pixel_ratio(), 1.0), kMaxPixelRatio);
        cssSize_ = glm::ivec2(std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h))));
        const glm::ivec2 pixels(std::max(1, static_cast<int>(std::lround(w * ratio))),
                                std::max(1, static_cast<int>(std::lround(h * ratio))));
        if (pixels != drawable_) {
            drawable_ = pixels;
            emscripten_set_canvas_element_size(kCanvas, pixels.x, pixels.y);
        }
    }
    void Pointer(InputEvent::Type type, int finger, double x, double y) {
        InputEvent e;
        e.type = type;
        e.finger = finger;
        e.position = glm::vec2(static_cast<float>(x), static_cast<float>(y));
        pending_.push_back(e);
    }
    // Touch identifiers are the browser's; fingers are small ints after the mouse's 0.
    int FingerOf(long id) {
        for (int i = 0; i < kFingers; ++i)
            if (used_[i] && fingers_[i] == id) return i + 1;
        for (int i = 0; i < kFingers; ++i)
            if (!used_[i]) {
                used_[i] = true;
                fingers_[i] = id;
                return i + 1;
            }
        return kFingers;
    }
    void ReleaseFinger(long id) {
        for (int i = 0; i < kFingers; ++i)
            if (fingers_[i] == id) used_[i] = false;
    }
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto& w = *static_cast<Html5Window*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const int finger = w.FingerOf(t.identifier);
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART:
                    w.Pointer(InputEvent::Type::PointerDown, finger, t.targetX, t.targetY);
                    break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE:
                    w.Pointer(InputEvent::Type::PointerMove, finger, t.targetX, t.targetY);
                    break;
                default:
                    w.Pointer(InputEvent::Type::PointerUp, finger, t.targetX, t.targetY);
                    w.ReleaseFinger(t.identifier);
                    break;
            }
        }
        return true;  // no scrolling, zooming or copied mouse events
    }
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto& w = *static_cast<Html5Window*>(self);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            w.Pointer(InputEvent::Type::PointerMove, 0, e->targetX, e->targetY);
            return true;
        }
        if (e->button != 0) return false;
        w.Pointer(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp, 0,
                  e->targetX, e->targetY);
        return true;
    }
    static Key KeyOf(const char* key) {
        if (!std::strcmp(key, " ")) return Key::Space;
        if (!std::strcmp(key, "ArrowLeft") || !std::strcmp(key, "a") || !std::strcmp(key, "A")) return Key::Left;
        if (!std::strcmp(key, "ArrowRight") || !std::strcmp(key, "d") || !std::strcmp(key, "D")) return Key::Right;
        if (!std::strcmp(key, "ArrowUp") || !std::strcmp(key, "w") || !std::strcmp(key, "W")) return Key::Up;
        if (!std::strcmp(key, "ArrowDown") || !std::strcmp(key, "s") || !std::strcmp(key, "S")) return Key::Down;
        if (!std::strcmp(key, "F1")) return Key::F1;  // the debug panel, not the browser's help
        return Key::None;
    }
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
        const Key k = KeyOf(e->key);
        if (k == Key::None) return false;  // the browser's own keys keep working
        if (e->repeat) return true;
        InputEvent ke;
        ke.type = InputEvent::Type::Key;
        ke.key = static_cast<int>(k);
        ke.pressed = type == EMSCRIPTEN_EVENT_KEYDOWN;
        static_cast<Html5Window*>(self)->pending_.push_back(ke);
        return true;
    }
    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
        static_cast<Html5Window*>(self)->SetFocus(type == EMSCRIPTEN_EVENT_FOCUS);
        return false;
    }
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto& w = *static_cast<Html5Window*>(self);
        // A hidden page is a game sent to the background: focus goes, then it pauses.
        if (e->hidden) {
            w.SetFocus(false);
            if (!w.hidden_) Application::NotifyPause(true);
            w.hidden_ = true;
        } else {
            if (w.hidden_) Application::NotifyPause(false);
            w.hidden_ = false;
            w.SetFocus(true);
        }
        return false;
    }
    static const char* OnUnload(int, const void*, void*) {
        Application::NotifyQuit();
        return nullptr;  // no question to the player
    }
    void SetFocus(bool focused) {
        if (focused == focused_) return;
        focused_ = focused;
        Application::NotifyFocus(focused);
    }

    static constexpr int kFingers = 10;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
    std::vector<InputEvent> pending_;
    glm::ivec2 cssSize_{1, 1};
    glm::ivec2 drawable_{0, 0};
    long fingers_[kFingers] = {};
    bool used_[kFingers] = {};
    bool focused_ = true;
    bool hidden_ = false;
};

}  // namespace

std::unique_ptr<Window> Window::Create(const Settings&, std::string& error) {
    // The page lays the canvas out (it fills the viewport); the size asked
    // for is the desktop window's.
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser gives the page no WebGL 2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    return std::make_unique<Html5Window>(context);
}

}  // namespace engine
