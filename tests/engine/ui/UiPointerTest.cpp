// Presses through the engine's input: hit testing in draw order, canvas
// groups that block or let through, button clicks and drags, and the rule
// that a press on a control is not also the game's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/engine/ui/UiWorld.h"

namespace {

using Type = engine::InputEvent::Type;

// Writes every event it gets, with its name.
struct Recorder final : engine::Component, engine::PointerHandler {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Put(const char* what) { log->push_back(name + ":" + what); }
    void OnPointerDown(const engine::PointerEventData&) override { Put("down"); }
    void OnPointerUp(const engine::PointerEventData&) override { Put("up"); }
    void OnPointerClick(const engine::PointerEventData&) override { Put("click"); }
    void OnBeginDrag(const engine::PointerEventData&) override { Put("begin"); }
    void OnDrag(const engine::PointerEventData& e) override {
        Put("drag");
        dragged += e.delta;
    }
    void OnEndDrag(const engine::PointerEventData&) override { Put("end"); }
    glm::vec2 dragged{0};
};

struct Scene : Tests::UiWorld {
    std::vector<std::string> log;
    Recorder* Control(const std::string& name, glm::vec2 position, glm::vec2 size, engine::SceneObject* parent = nullptr) {
        auto* r = Rect(name, {0, 0}, position, size, parent);
        r->pivot = {0, 0};
        r->GetSceneObject().AddComponent<engine::Image>();
        auto* rec = r->GetSceneObject().AddComponent<Recorder>();
        rec->log = &log;
        rec->name = name;
        return rec;
    }
    // Canvas units (1080 wide) to this 540x960 screen's pixels.
    static glm::vec2 Px(glm::vec2 canvas) { return {canvas.x * 0.5f, 960 - canvas.y * 0.5f}; }
};

TEST(UiPointer, TheTopmostTargetInDrawOrderTakesThePress) {
    Scene s;
    auto* back = s.Control("back", {0, 0}, {600, 600});
    auto* front = s.Control("front", {300, 300}, {600, 600});
    // A child draws over its parent, and a later sibling over an earlier one.
    s.Control("child", {100, 100}, {100, 100}, &back->GetSceneObject());
    const struct {
        glm::vec2 at;
        const char* expected;
    } cases[] = {{{50, 50}, "back:click"}, {{450, 450}, "front:click"}, {{150, 150}, "child:click"}, {{1000, 1800}, ""}};
    for (const auto& c : cases) {
        s.log.clear();
        s.Tap(Scene::Px(c.at));
        const std::string got = s.log.empty() ? "" : s.log.back();
        EXPECT_EQ(got, c.expected) << c.at.x << "," << c.at.y;
    }
    // A graphic that is not a pointer target lets the press through to what is under it.
    s.log.clear();
    front->GetSceneObject().GetComponent<engine::Image>()->pointerTarget = false;
    s.Tap(Scene::Px({450, 450}));
    EXPECT_EQ(s.log, (std::vector<std::string>{"back:down", "back:up", "back:click"}));
}

TEST(UiPointer, CanvasGroupsBlockOrPassThePressAndSwitchOffControls) {
    Scene s;
    s.Control("under", {0, 0}, {600, 600});
    auto* over = s.Control("over", {0, 0}, {600, 600});
    auto* group = over->GetSceneObject().AddComponent<engine::CanvasGroup>();

    group->blocksPointer = false;  // passes the press to the control beneath
    s.Tap(Scene::Px({100, 100}));
    EXPECT_EQ(s.log, (std::vector<std::string>{"under:down", "under:up", "under:click"}));

    s.log.clear();
    group->blocksPointer = true;
    group->interactable = false;  // blocks, but its controls take no events
    s.Tap(Scene::Px({100, 100}));
    EXPECT_TRUE(s.log.empty());
    EXPECT_FALSE(s.In().PointerPressedThisFrame());

    // A group far up the hierarchy still rules its descendants.
    s.log.clear();
    group->interactable = true;
    auto* root = s.world.Scene().CreateObject("root", &s.canvas->GetTransform()).AddComponent<engine::CanvasGroup>();
    root->blocksPointer = false;
    s.Control("deep", {0, 0}, {600, 600}, &root->GetSceneObject());
    s.Tap(Scene::Px({100, 100}));
    EXPECT_EQ(s.log, (std::vector<std::string>{"over:down", "over:up", "over:click"})) << "deep is drawn last but passes";
}

TEST(UiPointer, AButtonClicksOnlyWhenPressedAndReleasedOnIt) {
    Scene s;
    auto* r = s.Rect("play", {0.5f, 0.5f}, {0, 0}, {400, 200});
    r->GetSceneObject().AddComponent<engine::Image>();
    auto* button = r->GetSceneObject().AddComponent<engine::Button>();
    int clicks = 0;
    button->AddClickListener([&] { ++clicks; });
    const glm::vec2 centre(270, 480), outside(270, 700);

    s.Pointer(Type::PointerDown, centre);
    s.world.Frames(1);
    EXPECT_TRUE(button->Pressed());
    EXPECT_NE(r->GetSceneObject().GetComponent<engine::Image>()->tint, glm::vec4(1)) << "held buttons are tinted";
    s.Pointer(Type::PointerUp, centre);
    s.world.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Pressed());

    s.Pointer(Type::PointerDown, centre);  // pressed on it, released off it: no click
    s.world.Frames(1);
    s.Pointer(Type::PointerMove, outside);
    s.Pointer(Type::PointerUp, outside);
    s.world.Frames(1);
    EXPECT_EQ(clicks, 1);

    s.Pointer(Type::PointerDown, outside);  // pressed off it, released on it: no click either
    s.world.Frames(1);
    s.Pointer(Type::PointerUp, centre);
    s.world.Frames(1);
    EXPECT_EQ(clicks, 1);

    s.Pointer(Type::PointerDown, centre);  // a press and release inside one frame still clicks
    s.Pointer(Type::PointerUp, centre);
    s.world.Frames(1);
    EXPECT_EQ(clicks, 2);

    button->interactable = false;
    s.Tap(centre);
    EXPECT_EQ(clicks, 2);
    r->GetSceneObject().SetActive(false);  // a hidden button is not there at all
    button->interactable = true;
    s.Tap(centre);
    EXPECT_EQ(clicks, 2);
}

TEST(UiPointer, APressOnAControlIsNotTheGamesButAPressElsewhereIs) {
    Scene s;
    auto* control = s.Control("pause", {0, 1720}, {200, 200});
    engine::Input& in = s.In();

    s.Pointer(Type::PointerDown, Scene::Px({100, 1800}));
    s.world.Frames(1);
    EXPECT_FALSE(in.PointerPressedThisFrame());
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_TRUE(in.PointerClaimed());
    // Dragging off the control and releasing stays the UI's.
    s.Pointer(Type::PointerMove, Scene::Px({600, 900}));
    s.world.Frames(1);
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_EQ(control->dragged, Scene::Px({600, 900}) - Scene::Px({100, 1800}));
    s.Pointer(Type::PointerUp, Scene::Px({600, 900}));
    s.world.Frames(1);
    EXPECT_FALSE(in.PointerReleasedThisFrame());
    EXPECT_FALSE(in.PointerClaimed());
    EXPECT_EQ(s.log, (std::vector<std::string>{"pause:down", "pause:begin", "pause:drag", "pause:end", "pause:up"}));

    // On the road: the game's press as before, and the UI hears nothing.
    s.log.clear();
    s.Pointer(Type::PointerDown, Scene::Px({600, 900}));
    s.world.Frames(1);
    EXPECT_TRUE(in.PointerPressedThisFrame());
    EXPECT_EQ(in.PointerPosition(), Scene::Px({600, 900}));
    // Sliding onto the control while held stays the game's.
    s.Pointer(Type::PointerMove, Scene::Px({100, 1800}));
    s.Pointer(Type::PointerUp, Scene::Px({100, 1800}));
    s.world.Frames(1);
    EXPECT_TRUE(in.PointerReleasedThisFrame());
    EXPECT_TRUE(s.log.empty());

    // With multi-touch off, a second finger waits while the first is on the control.
    in.SetMultiTouchEnabled(false);
    s.Pointer(Type::PointerDown, Scene::Px({100, 1800}));
    engine::InputEvent second;
    second.type = Type::PointerDown;
    second.finger = 1;
    second.position = Scene::Px({600, 900});
    in.Queue(second);
    s.world.Frames(1);
    EXPECT_FALSE(in.PointerHeld());
}

TEST(UiPointer, SmallMovesAreNotADragAndADestroyedControlGetsNoRelease) {
    Scene s;
    auto* control = s.Control("knob", {0, 0}, {600, 600});
    s.Pointer(Type::PointerDown, Scene::Px({100, 100}));
    s.Pointer(Type::PointerMove, Scene::Px({100, 100}) + glm::vec2(5, 5));
    s.Pointer(Type::PointerUp, Scene::Px({100, 100}) + glm::vec2(5, 5));
    s.world.Frames(1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"knob:down", "knob:up", "knob:click"}));

    s.log.clear();
    s.Pointer(Type::PointerDown, Scene::Px({100, 100}));
    s.world.Frames(1);
    s.world.Scene().Destroy(control->GetSceneObject());
    s.world.Frames(1);
    s.Pointer(Type::PointerUp, Scene::Px({100, 100}));
    s.world.Frames(1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"knob:down"}));
    EXPECT_FALSE(s.In().PointerReleasedThisFrame()) << "the press was the UI's to the end";
}

}  // namespace
