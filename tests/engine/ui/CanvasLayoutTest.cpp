// The canvas's scale from the portrait reference resolution, and where
// anchors, pivot, size and scale put a rectangle.
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiWorld.h"

namespace {

// Lays out small UI worlds and checks where rectangles land, either in canvas units, with y
// running up from the bottom-left corner, or by probing screen points, with y running down from
// the top. This struct is a row of the first test's table: a screen in pixels, the blend between
// matching width and height, and the scale factor and canvas size expected. Anchors, pivots and
// scales are set before Layout, and results are read after it. The reference is 1080 by 1920, so a
// 540 by 960 screen has scale 0.5 and one unit covers half a pixel.
struct ScreenCase {
    glm::vec2 screen;
    float match;
    float scale;
    glm::vec2 canvasSize;
};

TEST(CanvasLayout, ScalesTheReferenceResolutionToTheScreen) {
    const ScreenCase cases[] = {
        {{540, 960}, 0.5f, 0.5f, {1080, 1920}},
        {{1080, 1920}, 0.5f, 1.0f, {1080, 1920}},
        // Landscape, halfway between width and height: the log blend of 16/9 and 9/16 is 1.
        {{1920, 1080}, 0.5f, 1.0f, {1920, 1080}},
        {{1920, 1080}, 0.0f, 1920.0f / 1080, {1080, 607.5f}},
        {{1920, 1080}, 1.0f, 1080.0f / 1920, {3413.33f, 1920}},
        // A wider phone matching width keeps 1080 units across.
        {{720, 1600}, 0.0f, 720.0f / 1080, {1080, 2400}},
    };
    for (const ScreenCase& c : cases) {
        Tests::UiWorld ui(c.screen);
        ui.canvas->matchWidthOrHeight = c.match;
        // A box pinned to the top-right corner stays there at every size.
        auto* corner = ui.Rect("corner", {1, 1}, {0, 0}, {100, 100});
        // With anchor and pivot both at (1, 1), position 0 puts the box's own top-right corner on
        // the canvas's.
        corner->pivot = {1, 1};
        ui.Layout();
        EXPECT_NEAR(ui.canvas->ScaleFactor(), c.scale, 1e-3) << c.screen.x << "x" << c.screen.y;
        // The canvas size is the screen divided by the scale: 1920x1080 matched to width has scale
        // 1.778, so it is 1080 / 1.778 = 607.5 units high.
        EXPECT_NEAR(ui.canvas->Size().x, c.canvasSize.x, 0.05f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(ui.canvas->Size().y, c.canvasSize.y, 0.05f) << c.screen.x << "x" << c.screen.y;
        EXPECT_TRUE(corner->ContainsScreenPoint({c.screen.x - 1, 1}));
        // The box covers 100 * scale pixels down from the top. At scale 0.5 it ends at 50 and this
        // probe is at 52.
        EXPECT_FALSE(corner->ContainsScreenPoint({c.screen.x - 1, 100 * c.scale + 2}));
    }
}

TEST(CanvasLayout, TheSameLayoutLandsOnTheSameShareOfTheScreenAtHalfAndFullSize) {
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(1080, 1920)}) {
        Tests::UiWorld ui(screen);
        auto* r = ui.Rect("button", {0.5f, 0}, {0, 200}, {400, 150});
        ui.Layout();
        // Both screens have the reference's proportions, so the width alone gives the scale.
        const float k = screen.x / 1080;
        EXPECT_TRUE(r->ContainsScreenPoint({screen.x / 2, screen.y - 200 * k}));
        // The button reaches 200 units to either side of the middle and from 125 to 275 above the
        // bottom, so 199 across and 140 up is just inside.
        EXPECT_TRUE(r->ContainsScreenPoint({screen.x / 2 - 199 * k, screen.y - 140 * k}));
        EXPECT_FALSE(r->ContainsScreenPoint({screen.x / 2 - 202 * k, screen.y - 200 * k}));
    }
}

TEST(CanvasLayout, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    Tests::UiWorld ui({1080, 1920});
    struct Case {
        const char* what;
        // The size is added to the distance between the anchors, so it is the whole size where
        // they coincide and may be negative where they stretch.
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        // The expected lower-left corner and size. Across the top, 1080 - 100 leaves 980 units,
        // starting at 540 - 490 = 50 and 1920 - 300 = 1620.
        glm::vec2 min, extent;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910}, {200, 100}},
        {"bottom-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {200, 100}, {550, 980}, {200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {200, 100}, {840, 1780}, {200, 100}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 300}, {50, 1620}, {980, 300}},
        {"stretched over everything", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
    };
    for (const Case& c : cases) {
        auto* r = ui.Rect(c.what, {0, 0}, c.position, c.size);
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        ui.Layout();
        EXPECT_NEAR(r->CanvasRect().min.x, c.min.x, 1e-3) << c.what;
        EXPECT_NEAR(r->CanvasRect().min.y, c.min.y, 1e-3) << c.what;
        EXPECT_NEAR(r->CanvasRect().size.x, c.extent.x, 1e-3) << c.what;
        EXPECT_NEAR(r->CanvasRect().size.y, c.extent.y, 1e-3) << c.what;
    }

    // Insets: 30 from the left and bottom, 50 from the right and 70 from the top, any pivot.
    for (glm::vec2 pivot : {glm::vec2(0.5f), glm::vec2(0, 1), glm::vec2(0.8f, 0.2f)}) {
        auto* r = ui.Rect("inset", {0, 0}, {0, 0}, {0, 0});
        r->pivot = pivot;
        r->SetOffsets({30, 40}, {50, 70});
        ui.Layout();
        EXPECT_NEAR(r->CanvasRect().min.x, 30, 1e-3);
        EXPECT_NEAR(r->CanvasRect().min.y, 40, 1e-3);
        // The second pair is measured inwards from the far edges: 1080 - 50 = 1030 and 1920 - 70 =
        // 1850.
        EXPECT_NEAR(r->CanvasRect().Max().x, 1030, 1e-3);
        EXPECT_NEAR(r->CanvasRect().Max().y, 1850, 1e-3);
    }
}

TEST(CanvasLayout, ChildrenFollowTheirParentAndScaleAboutItsPivot) {
    Tests::UiWorld ui({1080, 1920});
    auto* panel = ui.Rect("panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto* child = ui.Rect("child", {1, 1}, {0, 0}, {100, 100}, &panel->GetSceneObject());
    child->pivot = {1, 1};
    child->GetSceneObject().AddComponent<engine::Image>();
    ui.Layout();
    EXPECT_EQ(child->CanvasRect().Max(), glm::vec2(740, 1160));
    // The panel has no graphic of its own, so the child's image is the one item.
    ASSERT_EQ(ui.canvas->Items().size(), 1u);
    // Doubling the panel keeps its centre and doubles everything inside it.
    panel->GetTransform().SetLocalScale({2, 2, 1});
    ui.Layout();
    EXPECT_EQ(panel->CanvasRect().min, glm::vec2(140, 560));
    EXPECT_EQ(panel->CanvasRect().size, glm::vec2(800, 800));
    // The child is pinned to the panel's corner, which moves from 200 to 400 units off the centre
    // (540, 960).
    EXPECT_EQ(child->CanvasRect().Max(), glm::vec2(940, 1360));
    EXPECT_EQ(child->CanvasRect().size, glm::vec2(200, 200));
    // An inactive parent takes its children out of the layout.
    panel->GetSceneObject().SetActive(false);
    ui.Layout();
    EXPECT_TRUE(ui.canvas->Items().empty());
}

// Objects with no UI component of their own (holders) are looked through:
// what is below them is laid out in the rectangle, scale and groups above.
// An image on an object without a rectangle covers its parent's; a nested
// canvas is left to lay itself out.
TEST(CanvasLayout, ObjectsWithoutARectanglePassTheirParentsRectangleScaleAndGroupsOn) {
    Tests::UiWorld ui({1080, 1920});
    auto* panel = ui.Rect("panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
    panel->GetTransform().SetLocalScale({2, 2, 1});
    panel->GetSceneObject().AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    engine::SceneObject& holder = ui.world.Scene().CreateObject("holder", &panel->GetTransform());
    engine::SceneObject& inner = ui.world.Scene().CreateObject("inner", &holder.GetTransform());
    auto* child = ui.Rect("child", {1, 1}, {0, 0}, {100, 100}, &inner);
    child->pivot = {1, 1};
    auto* childImage = child->GetSceneObject().AddComponent<engine::Image>();
    auto* bare = ui.world.Scene().CreateObject("bare", &inner.GetTransform()).AddComponent<engine::Image>();
    engine::SceneObject& nested = ui.world.Scene().CreateObject("nested", &holder.GetTransform());
    nested.AddComponent<engine::Canvas>();
    ui.world.Scene().CreateObject("nestedImage", &nested.GetTransform()).AddComponent<engine::Image>();

    ui.Layout();
    EXPECT_EQ(child->CanvasRect().Max(), glm::vec2(940, 1360));
    EXPECT_EQ(child->CanvasRect().size, glm::vec2(200, 200));
    ASSERT_EQ(ui.canvas->Items().size(), 2u) << "the nested canvas's image is not this canvas's";
    const auto& first = ui.canvas->Items()[0];
    const auto& second = ui.canvas->Items()[1];
    EXPECT_EQ(first.graphic, childImage);
    EXPECT_FLOAT_EQ(first.scale, 2);
    EXPECT_FLOAT_EQ(first.alpha, 0.5f);
    EXPECT_EQ(second.graphic, bare);
    EXPECT_EQ(second.rect.min, glm::vec2(140, 560)) << "the panel's rectangle, scaled";
    EXPECT_EQ(second.rect.size, glm::vec2(800, 800));
    EXPECT_FLOAT_EQ(second.alpha, 0.5f);

    // A holder switched off takes what is below it out.
    inner.SetActive(false);
    ui.Layout();
    EXPECT_TRUE(ui.canvas->Items().empty());
}

}  // namespace
