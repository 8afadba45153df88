// What the canvas hands the renderer: quads in screen pixels, fills, icons,
// alpha from canvas groups, content files with UI objects, and frames that
// allocate nothing once warm.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/AllocationCounter.h"
#include "tests/engine/ui/UiWorld.h"

namespace {

// Builds canvases into lists of overlay vertices and checks their number, corners, colours and
// shader parameters. Layout settles where the rectangles are and Build turns them into vertices,
// six to a quad, so a changed fill or shape needs just another Build. Positions come out in
// pixels, with y running down from the top. Bounds gathers a run of vertices into this struct,
// which lets a test look at one quad of several. Later tests load UI from JSON, then count
// allocations during frames and taps that follow a warm-up.
struct Box {
    // Starts inside out, so the first vertex sets both corners. With no vertices it stays that
    // way, with lo above hi.
    glm::vec2 lo{1e9f}, hi{-1e9f};
};
// Covers the vertices from "from" up to but not including "to". The end is cut to the list's size,
// so the default of the largest size_t means everything to the end.
Box Bounds(const std::vector<engine::OverlayVertex>& v, size_t from = 0, size_t to = size_t(-1)) {
    Box b;
    for (size_t i = from; i < std::min(to, v.size()); ++i) {
        b.lo = glm::min(b.lo, v[i].position);
        b.hi = glm::max(b.hi, v[i].position);
    }
    return b;
}

TEST(UiDrawing, AnImageIsAQuadInScreenPixelsAndFillsShowPartOfIt) {
    Tests::UiWorld ui({540, 960});
    // Hung from the top-left corner at half scale: 100 units in and down become 50 pixels, and 400
    // by 60 units become 200 by 30 pixels.
    auto* r = ui.Rect("bar", {0, 1}, {100, -100}, {400, 60});
    r->pivot = {0, 1};
    auto* image = r->GetSceneObject().AddComponent<engine::Image>();
    image->color = {1, 0, 0, 1};
    std::vector<engine::OverlayVertex> out;
    ui.Layout();
    ui.canvas->Build(out);
    // One quad is two triangles with no shared vertices.
    ASSERT_EQ(out.size(), 6u);
    Box b = Bounds(out);
    EXPECT_EQ(b.lo, glm::vec2(50, 50));
    EXPECT_EQ(b.hi, glm::vec2(250, 80));
    EXPECT_EQ(out[0].color, glm::vec4(1, 0, 0, 1));

    image->fillMethod = engine::Image::Fill::Horizontal;
    image->fillAmount = 0.25f;  // from the left edge
    // Emptied before the next build so that no vertex of the last one can be measured again.
    out.clear();
    ui.canvas->Build(out);
    b = Bounds(out);
    EXPECT_EQ(b.lo, glm::vec2(50, 50));
    // A quarter of the 200-pixel width is 50, so the right edge moves from 250 to 100 while the
    // height stays.
    EXPECT_EQ(b.hi, glm::vec2(100, 80));
    image->fillAmount = 0;
    out.clear();
    ui.canvas->Build(out);
    // An empty fill gives no vertices at all, rather than a quad of zero width.
    EXPECT_TRUE(out.empty());

    // Radial: the whole square is drawn and the shader keeps the share, clockwise from the top.
    image->shape = engine::Image::Shape::Circle;
    image->fillMethod = engine::Image::Fill::Radial;
    image->fillAmount = 0.3f;
    out.clear();
    ui.canvas->Build(out);
    ASSERT_EQ(out.size(), 6u);
    // The share travels with the vertices for the shader to cut by, so the geometry stays one full
    // quad.
    EXPECT_FLOAT_EQ(out[0].fill.x, 0.3f);
    // The circle has no mode of its own: it is a rounded rectangle whose corner radius is half the
    // short side.
    EXPECT_EQ(out[0].shape.x, static_cast<float>(engine::OverlayMode::RoundRect));
    EXPECT_FLOAT_EQ(out[0].shape.y, 15);  // a circle of the 30-pixel short side
}

TEST(UiDrawing, GroupAlphaMultipliesDownAndIconsAreBuiltFromShapes) {
    Tests::UiWorld ui;
    auto* panel = ui.Rect("panel", {0.5f, 0.5f}, {0, 0}, {600, 600});
    panel->GetSceneObject().AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    auto* inner = ui.Rect("inner", {0.5f, 0.5f}, {0, 0}, {100, 100}, &panel->GetSceneObject());
    inner->GetSceneObject().AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    auto* coin = inner->GetSceneObject().AddComponent<engine::Image>();
    coin->shape = engine::Image::Shape::Coin;
    coin->color = {1, 0.8f, 0.2f, 0.8f};
    std::vector<engine::OverlayVertex> out;
    ui.Layout();
    ui.canvas->Build(out);
    // Three quads of six vertices in drawing order: rim from 0, face from 6, bar from 12. The
    // ranges given to Bounds below depend on this order.
    ASSERT_EQ(out.size(), 18u) << "rim, face and bar";
    // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(out[0].color.a, 0.2f);
    // The face sits inside the rim.
    const Box rim = Bounds(out, 0, 6), face = Bounds(out, 6, 12);
    EXPECT_GT(face.lo.x, rim.lo.x);
    EXPECT_LT(face.hi.x, rim.hi.x);
    // Both quads come from the one image colour, but the face is given less red than the rim, so
    // the two can be told apart.
    EXPECT_LT(out[6].color.r, out[0].color.r);

    coin->shape = engine::Image::Shape::Check;
    out.clear();
    ui.canvas->Build(out);
    EXPECT_EQ(out.size(), 12u) << "two strokes";
    const Box check = Bounds(out);
    // The check fills the same rectangle as the coin did, so the rim's bounds still serve, with a
    // pixel to spare on each side.
    EXPECT_GE(check.lo.x, rim.lo.x - 1);
    EXPECT_LE(check.hi.x, rim.hi.x + 1);
    // A group at zero alpha draws nothing below it.
    panel->GetSceneObject().GetComponent<engine::CanvasGroup>()->alpha = 0;
    ui.Layout();
    out.clear();
    ui.canvas->Build(out);
    EXPECT_TRUE(out.empty());
}

TEST(UiDrawing, ContentFilesHoldCanvasesAndTheirObjects) {
    Tests::UiWorld ui;
    const auto json = nlohmann::json::parse(R"({
      "name": "Hud", "components": [{"type": "Canvas", "fields": {"matchWidthOrHeight": 0, "sortOrder": 2}}],
      "children": [
        {"name": "Score", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                               "anchoredPosition": [0, -40], "sizeDelta": [600, 160]}},
          {"type": "CanvasGroup", "fields": {"alpha": 0.9, "blocksPointer": false}},
          {"type": "Text", "fields": {"text": "0", "face": "display", "fontSize": 140, "horizontal": "center",
                                      "vertical": "top", "outlineWidth": 4, "outlineColor": "#202020",
                                      "shadowOffset": [0, -6]}}]},
        {"name": "Pause", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [120, 120]}},
          {"type": "Image", "fields": {"shape": "roundedRect", "cornerRadius": 30, "color": "#ffffffc0",
                                       "fillMethod": "radial", "fillAmount": 0.5}},
          {"type": "Button", "fields": {"interactable": false}}]}]
    })");
    engine::Template tpl(json, "hud.json", ui.world.engine.Assets());
    engine::SceneObject& hud = tpl.Instantiate(ui.world.Scene());
    auto* canvas = hud.GetComponent<engine::Canvas>();
    // Stops the test here if the component is missing, since the lines below dereference it.
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortOrder, 2);
    auto* text = hud.GetTransform().GetChild(0)->GetSceneObject().GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->face, engine::UiFace::Display);
    // Canvas y runs up, so "top" in the file is the far end of the vertical axis.
    EXPECT_EQ(text->vertical, engine::Text::Align::End);
    auto* pause = hud.GetTransform().GetChild(1)->GetSceneObject().GetComponent<engine::Image>();
    EXPECT_EQ(pause->fillMethod, engine::Image::Fill::Radial);
    EXPECT_FALSE(hud.GetTransform().GetChild(1)->GetSceneObject().GetComponent<engine::Button>()->interactable);
    // Laid out directly for a given screen size, without running an engine frame.
    canvas->Layout({540, 960});
    // The text and the image are the two items; the group and the button add none.
    EXPECT_EQ(canvas->Items().size(), 2u);

    const auto bad = nlohmann::json::parse(
        R"({"name": "Bad", "components": [{"type": "Image", "fields": {"shape": "hexagon"}}]})");
    // Stands outside the try, so a throw here would fail the test: the bad value has to surface
    // when the template is instantiated.
    engine::Template badTpl(bad, "bad.json", ui.world.engine.Assets());
    try {
        badTpl.Instantiate(ui.world.Scene());
        ADD_FAILURE() << "an unknown shape loaded";
    } catch (const engine::ContentError& e) {
        // The message has to name the field and begin listing the accepted values, so that whoever
        // wrote the content can mend it.
        EXPECT_NE(std::string(e.what()).find("field 'shape': expected one of \"rect\""), std::string::npos) << e.what();
    }
}

TEST(UiDrawing, AWarmFrameWithAnUnchangedHudAllocatesNothing) {
    Tests::UiWorld ui;
    engine::NullRenderDevice device;
    engine::RenderPipeline pipeline(ui.world.engine, device);
    for (int i = 0; i < 20; ++i) {
        // Rows are 60 units apart, from -600 to 540 about the centre, so row 10 lies exactly on
        // the middle of the screen, where the taps below land.
        auto* r = ui.Rect("item", {0.5f, 0.5f}, {0, i * 60.0f - 600}, {800, 50});
        r->GetSceneObject().AddComponent<engine::Image>()->shape = engine::Image::Shape::RoundedRect;
        auto* t = ui.Rect("label", {0.5f, 0.5f}, {0, 0}, {800, 50}, &r->GetSceneObject())
                      ->GetSceneObject()
                      .AddComponent<engine::Text>();
        t->text = "ROW " + std::to_string(i);
        t->outlineWidth = 3;
        r->GetSceneObject().AddComponent<engine::Button>();
    }
    std::vector<engine::OverlayVertex> out;
    // Room set aside beforehand, so that growth of the test's own list is not counted against the
    // canvas.
    out.reserve(16384);
    // Lets first-time allocations happen before counting starts; the build after it does the same
    // for the vertices.
    ui.world.Frames(3);
    ui.canvas->Build(out);
    // Taps on a button during the measured frames too: pointer routing allocates nothing.
    long allocations = 0;
    {
        Tests::AllocationCounter counter;
        for (int i = 0; i < 30; ++i) {
            // Even passes press and odd ones release, so thirty frames make fifteen whole taps and
            // end with the pointer up.
            ui.Pointer(i % 2 ? engine::InputEvent::Type::PointerUp : engine::InputEvent::Type::PointerDown, {270, 480});
            ui.world.Frames(1);
            out.clear();
            ui.canvas->Build(out);
        }
        // Read while the counter is alive and checked after its block, which keeps the assertions'
        // own allocations out of the count.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    // Over ten quads a row on average, so the zero above was not reached by drawing nothing.
    EXPECT_GT(out.size(), 20u * 6 * 10);
}

}  // namespace

namespace {

TEST(UiDrawing, CanvasesShownDuringPlayGrowNoList) {
    // Pooled cars each carry a canvas, made inactive: more of them shown at
    // once than ever before must not grow the lists the frame sorts them in.
    Tests::UiWorld ui;
    engine::NullRenderDevice device;
    engine::RenderPipeline pipeline(ui.world.engine, device);
    std::vector<engine::SceneObject*> pooled;
    for (int i = 0; i < 80; ++i) {
        engine::SceneObject& o = ui.world.Scene().CreateObject("bar");
        o.AddComponent<engine::Canvas>();
        o.SetActive(false);
        pooled.push_back(&o);
    }
    // This tap and the render after it warm everything up while the 80 pooled canvases are still
    // hidden, so what is measured next is the jump in shown canvases, not first use.
    ui.Tap({270, 480});  // the pointer's hit test lists the canvases too
    pipeline.Render();
    long allocations = 0;
    {
        Tests::AllocationCounter counter;
        // Inside the counted block, so switching an object on must not allocate either.
        for (engine::SceneObject* o : pooled) o->SetActive(true);
        ui.Tap({270, 480});
        pipeline.Render();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace
