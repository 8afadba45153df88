#include "engine/debugui/DebugPanel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/log/Log.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

namespace engine {
namespace {
// The panel's type: a plain face every desktop that runs the game has, else
// its bold cut (the one the browser build packs), else ImGui's own.
constexpr const char* kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
#ifdef __EMSCRIPTEN__
constexpr const char* kGlslVersion = "#version 300 es";
#else
constexpr const char* kGlslVersion = "#version 330 core";
#endif
// The type is a thirtieth of the screen's narrow side (18 units on a
// 540-wide phone screen, the smallest comfortable to read there), and never
// smaller than ImGui's own 13.
constexpr float kFontShareOfScreen = 1.0f / 30.0f;
constexpr float kSmallestFont = 13.0f;
constexpr float kImGuiBaseFont = 13.0f;
}  // namespace

struct DebugPanel::Gui {
    ImGuiContext* context = nullptr;
    bool glReady = false;
    bool glFailed = false;
    bool fontsChanged = false;  // the atlas was made anew: the GL texture must follow
    float builtFontSize = 0;
    glm::vec2 builtScale{0};

    ~Gui() {
        if (!context) return;
        ImGui::SetCurrentContext(context);
        if (glReady) ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(context);
    }
};

DebugPanel::DebugPanel(Input& input) : input_(input) { input_.SetEventFilter(this); }

DebugPanel::~DebugPanel() { input_.SetEventFilter(nullptr); }

void DebugPanel::SetOpen(bool open) {
    open_ = open;
    if (!open_) window_.shown = false;
}

void DebugPanel::TouchDown(int finger) {
    for (int i = 0; i < touchCount_; ++i)
        if (touching_[i] == finger) return;
    if (touchCount_ < kFingerSlots) touching_[touchCount_++] = finger;
    if (touchCount_ >= kGestureFingers && !gestureDone_) {
        gestureDone_ = true;
        Toggle();
    }
}

void DebugPanel::TouchUp(int finger) {
    for (int i = 0; i < touchCount_; ++i)
        if (touching_[i] == finger) {
            touching_[i] = touching_[--touchCount_];
            break;
        }
    if (touchCount_ == 0) gestureDone_ = false;
}

bool DebugPanel::OverWindow(glm::vec2 p) const {
    return window_.shown && p.x >= window_.min.x && p.y >= window_.min.y && p.x < window_.max.x && p.y < window_.max.y;
}

bool DebugPanel::Filter(const InputEvent& e) {
    const bool touch = e.finger != 0;  // the mouse is finger 0
    switch (e.type) {
        case InputEvent::Type::Key:
            if (e.key != static_cast<int>(Key::F1)) return false;
            if (e.pressed) Toggle();
            return true;
        case InputEvent::Type::PointerDown:
            if (touch) TouchDown(e.finger);
            if (!open_ || claimedFinger_ >= 0 || !OverWindow(e.position)) return false;
            claimedFinger_ = e.finger;
            mouse_ = e.position;
            mouseDown_ = true;
            pressedSinceFrame_ = true;
            return true;
        case InputEvent::Type::PointerMove:
            if (e.finger == claimedFinger_) {
                mouse_ = e.position;
                return true;
            }
            if (claimedFinger_ < 0 && !touch) mouse_ = e.position;  // the mouse hovering
            return false;
        case InputEvent::Type::PointerUp:
            if (touch) TouchUp(e.finger);
            if (e.finger != claimedFinger_) return false;
            claimedFinger_ = -1;
            mouse_ = e.position;
            if (pressedSinceFrame_) releasePending_ = true;  // the widget sees the press first
            else mouseDown_ = false;
            return true;
        case InputEvent::Type::Joystick:
            return false;
    }
    return false;
}

bool DebugPanel::ItemRect(std::string_view name, glm::vec2& min, glm::vec2& max) const {
    const auto& options = options_.Options();
    for (size_t i = 0; i < options.size() && i < items_.size(); ++i) {
        if (options[i].name != name) continue;
        if (!items_[i].shown) return false;
        min = items_[i].min;
        max = items_[i].max;
        return true;
    }
    return false;
}

bool DebugPanel::WindowRect(glm::vec2& min, glm::vec2& max) const {
    if (!window_.shown) return false;
    min = window_.min;
    max = window_.max;
    return true;
}

void DebugPanel::Frame(double unscaledSeconds) {
    if (!open_) return;
    if (!gui_) {
        gui_ = std::make_unique<Gui>();
        gui_->context = ImGui::CreateContext();
        ImGui::SetCurrentContext(gui_->context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini: every run starts the same
        io.LogFilename = nullptr;
    }
    ImGui::SetCurrentContext(gui_->context);
    ImGuiIO& io = ImGui::GetIO();
    const glm::vec2 screen = glm::max(input_.ScreenSize(), glm::vec2(1.0f));

    // Type sized for the screen, rasterised at the framebuffer's pixels.
    fontSize_ = std::max(kSmallestFont, std::round(std::min(screen.x, screen.y) * kFontShareOfScreen));
    if (fontSize_ != gui_->builtFontSize || framebufferScale_ != gui_->builtScale) {
        const float pixels = fontSize_ * framebufferScale_.y;
        io.Fonts->Clear();
        ImFontConfig config;
        config.OversampleH = 2;
        // ImGui stops the program on a font file it cannot read: only one that is there is given.
        const ImFont* font = nullptr;
        for (const char* file : kFontFiles) {
            std::error_code ec;
            if (!font && std::filesystem::is_regular_file(file, ec)) font = io.Fonts->AddFontFromFileTTF(file, pixels, &config);
        }
        if (!font) {
            config.SizePixels = pixels;
            io.Fonts->AddFontDefault(&config);
        }
        unsigned char* texels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&texels, &w, &h);
        io.FontGlobalScale = 1.0f / framebufferScale_.y;
        ImGuiStyle& style = ImGui::GetStyle();
        style = ImGuiStyle();
        ImGui::StyleColorsDark(&style);
        style.ScaleAllSizes(fontSize_ / kImGuiBaseFont);
        style.WindowRounding = 0;
        gui_->builtFontSize = fontSize_;
        gui_->builtScale = framebufferScale_;
        gui_->fontsChanged = true;
    }

    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DisplayFramebufferScale = ImVec2(framebufferScale_.x, framebufferScale_.y);
    io.DeltaTime = static_cast<float>(std::max(unscaledSeconds, 1e-4));
    io.MousePos = mouse_.x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(mouse_.x, mouse_.y);
    io.MouseDown[0] = mouseDown_;
    pressedSinceFrame_ = false;
    if (releasePending_) {
        mouseDown_ = false;  // the next frame sees the release
        releasePending_ = false;
    }

    if (itemsVersion_ != options_.Version()) {
        items_.assign(options_.Options().size(), Rect{});
        itemsVersion_ = options_.Version();
    }
    ImGui::NewFrame();
    Build();
    ImGui::Render();
}

void DebugPanel::Build() {
    for (Rect& r : items_) r.shown = false;
    const ImGuiIO& io = ImGui::GetIO();
    const float margin = fontSize_ * 0.5f;
    ImGui::SetNextWindowPos(ImVec2(margin, margin), ImGuiCond_FirstUseEver);
    // As wide as the screen allows, as tall as its contents.
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 2 * margin, 0), ImGuiCond_Always);
    bool keepOpen = true;
    // Folded to its title bar, the window still takes the presses on it.
    ImGui::Begin("Debug", &keepOpen, ImGuiWindowFlags_NoSavedSettings);
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    window_ = {glm::vec2(pos.x, pos.y), glm::vec2(pos.x + size.x, pos.y + size.y), true};
    if (!ImGui::IsWindowCollapsed()) {
        ImGui::PushItemWidth(-fontSize_ * 6);  // room for the longest option name on the right
        const auto& options = options_.Options();
        for (const std::string& category : options_.Categories()) {
            if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            for (size_t i = 0; i < options.size(); ++i) {
                const DebugOption& o = options[i];
                if (o.category != category) continue;
                ImGui::PushID(static_cast<int>(i));
                if (o.kind == DebugOption::Kind::Float) {
                    float v = o.get();
                    if (ImGui::SliderFloat(o.name.c_str(), &v, o.min, o.max, "%.7g", ImGuiSliderFlags_AlwaysClamp))
                        o.set(v);
                } else if (ImGui::Button(o.name.c_str())) {
                    o.press();
                }
                const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
                items_[i] = {glm::vec2(lo.x, lo.y), glm::vec2(hi.x, hi.y), true};
                ImGui::PopID();
            }
        }
        ImGui::PopItemWidth();
    }
    ImGui::End();
    if (!keepOpen) SetOpen(false);  // the window's close button
}

void DebugPanel::RenderGL(int drawableWidth, int drawableHeight) {
    if (!open_ || !gui_ || gui_->glFailed) return;
    ImGui::SetCurrentContext(gui_->context);
    const ImGuiIO& io = ImGui::GetIO();
    if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0)
        framebufferScale_ = glm::vec2(drawableWidth / io.DisplaySize.x, drawableHeight / io.DisplaySize.y);
    const ImTextureID old = io.Fonts->TexID;
    if (!gui_->glReady) {
        const bool started = ImGui_ImplOpenGL3_Init(kGlslVersion);
        gui_->glReady = started;  // from here on it is shut down with the panel
        if (!started || !ImGui_ImplOpenGL3_CreateDeviceObjects()) {
            gui_->glFailed = true;
            Log::Warning("DebugPanel:: cannot draw: ImGui's OpenGL 3 renderer did not start");
            return;
        }
        gui_->fontsChanged = true;  // the device objects came with the atlas's texture
    } else if (gui_->fontsChanged) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    if (gui_->fontsChanged) {
        // This frame was laid out before the texture had its name: give it the new one.
        if (ImDrawData* data = ImGui::GetDrawData())
            for (int l = 0; l < data->CmdListsCount; ++l)
                for (ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer)
                    if (cmd.TextureId == old) cmd.TextureId = io.Fonts->TexID;
        gui_->fontsChanged = false;
    }
    if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace engine
