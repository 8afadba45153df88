/*
 * Taps and drags through the menu and the results by queueing pointer events, a step per frame.
 * BeforeFrame finishes a gesture under way, then notes a change of screen, waits a while and only
 * then lets MenuFrame or ResultsFrame start the next gesture. It returns false only when neither
 * screen is up and no gesture is running. With garage_ set, the menu is first browsed to one
 * random car and then to the one to ride.
 */
#include "app/MenuBot.h"

#include <cmath>

#include "cars/CarData.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "progression/PlayerProfile.h"
#include "ui/MainMenu.h"
#include "ui/NewRecordScreen.h"
#include "ui/preview/CarCellView3D.h"
#include "ui/preview/CarPreview.h"
#include "ui/preview/CarPreviewUI.h"
#include "ui/preview/PreviewArrow.h"

namespace App {

namespace {
// Where the finger touches the carousel: across the middle, clear of the
// arrows at the sides.
constexpr glm::vec2 kOnTheRow{0.5f, 0.55f};
}  // namespace

MenuBot::MenuBot(engine::Engine& engine, bool garage) : engine_(engine), garage_(garage) { canvases_.reserve(32); }  // the scene's canvases, found without allocating

void MenuBot::Find() {
    engine::Scene& scene = engine_.GetScene();
    // Found again after the scene is loaded anew.
    if (!menu_) menu_ = scene.FindObjectOfType<UI::MainMenu>(true);
    // A reference is searched for only while it is empty, so the scene is not scanned again once
    // all are found.
    if (!preview_) preview_ = scene.FindObjectOfType<UI::CarPreview>(true);
    if (!panel_) panel_ = scene.FindObjectOfType<UI::CarPreviewUI>(true);
    if (!results_) results_ = scene.FindObjectOfType<UI::NewRecordScreen>(true);
}

void MenuBot::Queue(int type, glm::vec2 at) {
    engine::InputEvent e;
    e.type = static_cast<engine::InputEvent::Type>(type);
    e.position = at;
    engine_.GetInput().Queue(e);
}

void MenuBot::StartTap(glm::vec2 at) {
    finger_ = at;
    stepX_ = 0.0f;
    gesture_ = 1;  // down now, up in the next frame
    Queue(static_cast<int>(engine::InputEvent::Type::PointerDown), at);
}

// The drag is centred on the row: on a screen 540 wide, a dx of 270 runs from x 135 to 405. The
// extra count in gesture_ is the frame that lifts the finger after kDragFrames moves.
void MenuBot::StartDrag(float dx) {
    const glm::vec2 screen = engine_.GetInput().ScreenSize();
    finger_ = screen * kOnTheRow - glm::vec2(dx * 0.5f, 0.0f);  // the finger stays on the screen
    stepX_ = dx / static_cast<float>(kDragFrames);
    gesture_ = kDragFrames + 1;
    Queue(static_cast<int>(engine::InputEvent::Type::PointerDown), finger_);
}

void MenuBot::GestureFrame() {
    if (--gesture_ > 0) {
        finger_.x += stepX_;
        Queue(static_cast<int>(engine::InputEvent::Type::PointerMove), finger_);
        return;
    }
    Queue(static_cast<int>(engine::InputEvent::Type::PointerUp), finger_);
}

// The row must stand still with the preview and its panel agreeing on the centred car, else a
// gesture would act on a moving row. MenuFrame uses panel_ and preview_ unchecked because this has
// found both.
bool MenuBot::Settled() const {
    const UI::CarPreview* p = preview_.Get();
    const UI::CarPreviewUI* ui = panel_.Get();
    if (!p || !ui || !p->IsActive || p->Nodes.empty() || p->ForceSnapping || !ui->CenteredCar()) return false;
    const int i = ui->CenteredIndex();
    if (i < 0 || i >= static_cast<int>(p->Nodes.size()) || p->_centeredIndex != i) return false;
    return std::abs(p->Velocity) < 1e-3f && std::abs(p->RowOffset() - p->Nodes[static_cast<size_t>(i)]->OffsetX) < 1e-3f;
}

bool MenuBot::BeforeFrame() {
    Find();
    if (gesture_ > 0) {  // a gesture is finished whatever the screen does meanwhile
        GestureFrame();
        return true;
    }
    const bool menu = menu_ && menu_->IsShown();
    const bool results = results_ && results_->IsShown();
    const Screen now = menu ? Screen::Menu : results ? Screen::Results : Screen::None;
    if (now != screen_) {
        screen_ = now;
        // A new screen starts from scratch: a fresh wait, no targets picked (-1) and no drags
        // counted.
        wait_ = now == Screen::Results ? kResultsFrames : kMenuFrames;
        plan_ = garage_ ? Plan::Browse : Plan::Ride;
        browseTo_ = rideTo_ = -1;
        drags_ = 0;
    }
    if (screen_ == Screen::None) return false;
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    if (screen_ == Screen::Menu) MenuFrame();
    else ResultsFrame();
    return true;
}

void MenuBot::MenuFrame() {
    if (!Settled()) return;
    const glm::vec2 screen = engine_.GetInput().ScreenSize();
    const int centred = panel_->CenteredIndex();
    if (!garage_) {
        StartTap(screen * kOnTheRow);
        return;
    }
    if (browseTo_ < 0) {
        const int cars = static_cast<int>(preview_->Nodes.size());
        // Kept between 1 and the number of cars, so there is a place to draw from: with 12 cars, 0
        // unlocked gives 1 and 15 gives 12.
        const int unlocked = std::max(1, std::min(cars, Profile::PlayerProfile::TotalUnlockedCars()));
        browseTo_ = engine::Random::Range(0, cars);
        rideTo_ = engine::Random::Range(0, unlocked);
    }
    const int target = plan_ == Plan::Browse ? browseTo_ : rideTo_;
    if (centred != target) {
        glm::vec2 arrow;
        // After kMaxDrags drags the arrows take over; if the arrow cannot be located, dragging
        // goes on. The count is not reset between browsing and riding, so both targets share it.
        if (drags_ >= kMaxDrags && LocateArrow(centred > target, arrow)) {
            StartTap(arrow);
            return;
        }
        ++drags_;
        // Dragging right brings the cars on the left to the centre.
        StartDrag((centred > target ? 1.0f : -1.0f) * kDragWidth * screen.x);
        return;
    }
    if (plan_ == Plan::Browse) {
        // Switched before the tap, so the next settled frame heads for rideTo_. An unlocked car is
        // not tapped here, as that tap is the one that starts a ride.
        plan_ = Plan::Ride;
        const Data::CarData* car = panel_->CenteredCar();
        if (car && !car->IsUnlocked()) StartTap(screen * kOnTheRow);  // only the locked sound
        wait_ = kMenuFrames / 2;
        return;
    }
    StartTap(screen * kOnTheRow);
}

bool MenuBot::LocateArrow(bool left, glm::vec2& at) const {
    const UI::PreviewArrow* arrow = left ? panel_->_arrowLeft.Get() : panel_->_arrowRight.Get();
    const auto* rect = arrow ? arrow->GetSceneObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !rect->LaidOutBy()) return false;
    at = rect->LaidOutBy()->CanvasToScreen(rect->CanvasRect().Center());
    return true;
}

// Leaves the position unset when it returns false. LaidOutBy is asked only after the layout below,
// which may be the first this screen gets.
bool MenuBot::LocateResultsClose(glm::vec2& at) {
    const engine::Button* button = results_ ? results_->_hideScreenButton.Get() : nullptr;
    const auto* rect = button ? button->GetSceneObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !button->Interactable()) return false;
    // Laid out for the screen now, as the results may not have been drawn yet (headless).
    engine::Canvas::InScene(engine_.GetScene(), canvases_);
    for (engine::Canvas* c : canvases_) c->Layout(engine_.GetInput().ScreenSize());
    if (!rect->LaidOutBy()) return false;
    at = rect->LaidOutBy()->CanvasToScreen(rect->CanvasRect().Center());
    return true;
}

void MenuBot::ResultsFrame() {
    glm::vec2 at;
    if (LocateResultsClose(at)) StartTap(at);
    // Gesture frames do not use up the wait, so it starts counting after the finger has lifted. It
    // also spaces out the attempts when no button could be tapped.
    wait_ = kResultsFrames;  // tapped and still up: look again later
}

}  // namespace App
