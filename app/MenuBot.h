#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Object.h"

namespace engine {
class Canvas;
class Engine;
}  // namespace engine
namespace UI {
class CarPreview;
class CarPreviewUI;
class MainMenu;
class NewRecordScreen;
}  // namespace UI

namespace App {

// The bot's hand on the screens between runs, through the pointer only: in
// the menu it waits for the carousel to come to rest and taps the centred
// car; in garage mode it first drags the row to a random car of the whole
// row (tapping it when it is locked, which only plays the locked sound), then
// to a random unlocked one, and taps that. On the results it taps CONTINUE
// after a short look. Random choices come from the game's one random source.
class MenuBot {
public:
    MenuBot(engine::Engine& engine, bool garage);

    // Queues this frame's input; true while the menu or the results are up
    // (the riding bot then keeps its hands off).
    bool BeforeFrame();

    // Frames the bot looks at a screen before it acts.
    static constexpr int kMenuFrames = 30;
    static constexpr int kResultsFrames = 60;
    // One drag: this share of the screen width, over this many frames.
    static constexpr float kDragWidth = 0.6f;
    static constexpr int kDragFrames = 10;
    // Drags on one screen after which the bot steps with the arrows instead.
    static constexpr int kMaxDrags = 12;

private:
    enum class Screen { None, Menu, Results };
    enum class Plan { Browse, Ride };
    void Find();
    bool Settled() const;
    void MenuFrame();
    void ResultsFrame();
    void StartTap(glm::vec2 at);
    void StartDrag(float dx);
    void GestureFrame();
    bool LocateResultsClose(glm::vec2& at);
    bool LocateArrow(bool left, glm::vec2& at) const;
    void Queue(int type, glm::vec2 at);

    engine::Engine& engine_;
    bool garage_;
    engine::Ref<UI::MainMenu> menu_;
    engine::Ref<UI::CarPreview> preview_;
    engine::Ref<UI::CarPreviewUI> panel_;
    engine::Ref<UI::NewRecordScreen> results_;
    std::vector<engine::Canvas*> canvases_;

    Screen screen_ = Screen::None;
    int wait_ = 0;
    Plan plan_ = Plan::Ride;
    int browseTo_ = -1, rideTo_ = -1;
    int drags_ = 0;
    // The gesture under way: frames left, where the finger is, its step per frame.
    int gesture_ = 0;
    glm::vec2 finger_{0.0f};
    float stepX_ = 0.0f;
};

}  // namespace App
