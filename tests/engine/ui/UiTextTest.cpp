// Text set in the screen's faces: measured widths, alignment inside the
// rectangle, shrinking to fit, and layouts kept while nothing changes.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/UiFont.h"
#include "engine/content/Template.h"
#include "support/AllocationCounter.h"
#include "tests/engine/ui/UiWorld.h"

namespace {

TEST(UiText, BothFacesLoadFromTheirPackagesAndMeasureByTheirGlyphs) {
    for (engine::UiFace face : {engine::UiFace::Display, engine::UiFace::Label}) {
        const engine::UiFont& font = engine::UiFont::Get(face);
        ASSERT_TRUE(font.Loaded()) << "see the log for the package to install";
        // Widths add up glyph by glyph, and a wide letter is wider than a narrow one.
        EXPECT_FLOAT_EQ(font.Measure("WWii"), 2 * font.Find('W')->advance + 2 * font.Find('i')->advance);
        EXPECT_GT(font.Find('W')->advance, 2 * font.Find('i')->advance);
        EXPECT_GT(font.Find('8')->size.y, font.PixelSize() * 0.5f);
        // Text size is the line height, so measuring scales with it.
        EXPECT_NEAR(engine::Text::Measure(face, "12345", 120), 2 * engine::Text::Measure(face, "12345", 60), 1e-3);
        EXPECT_NEAR(engine::Text::Measure(face, "12345", 60), font.Measure("12345") * 60 / font.LineHeight(), 1e-3);
    }
    engine::UiFont missing;
    std::string error;
    EXPECT_FALSE(missing.Load("/usr/share/fonts/none/Nope.ttf", "fonts-nope", 40, error));
    EXPECT_NE(error.find("install the package fonts-nope"), std::string::npos) << error;
    EXPECT_EQ(missing.Measure("abc"), 0);
}

TEST(UiText, AlignsInsideItsRectangle) {
    Tests::UiWorld ui({1080, 1920});
    auto* r = ui.Rect("label", {0.5f, 0.5f}, {0, 0}, {800, 300});
    auto* text = r->GetSceneObject().AddComponent<engine::Text>();
    text->text = "SCORE 120";
    text->fontSize = 80;
    const float width = engine::Text::Measure(text->face, text->text, 80);
    const struct {
        engine::Text::Align h, v;
        float left, bottom;  // of the text box in the rectangle
    } cases[] = {
        {engine::Text::Align::Start, engine::Text::Align::Start, 0, 0},
        {engine::Text::Align::Center, engine::Text::Align::Center, (800 - width) / 2, 110},
        {engine::Text::Align::End, engine::Text::Align::End, 800 - width, 220},
    };
    for (const auto& c : cases) {
        text->horizontal = c.h;
        text->vertical = c.v;
        ui.Layout();
        EXPECT_NEAR(text->TextBounds().min.x, c.left, 0.01f);
        EXPECT_NEAR(text->TextBounds().min.y, c.bottom, 0.01f);
        EXPECT_NEAR(text->TextBounds().size.x, width, 0.01f);
        EXPECT_NEAR(text->TextBounds().size.y, 80, 0.01f);
    }
}

TEST(UiText, ALineTooWideShrinksToStayInsideItsRectangle) {
    Tests::UiWorld ui({540, 960});
    auto* r = ui.Rect("label", {0, 0.5f}, {0, 0}, {300, 200});
    r->pivot = {0, 0.5f};
    auto* text = r->GetSceneObject().AddComponent<engine::Text>();
    text->face = engine::UiFace::Display;
    text->text = "1234567890";
    text->fontSize = 120;
    text->horizontal = engine::Text::Align::Start;
    ui.Layout();
    EXPECT_LT(text->SetSize(), 120);
    EXPECT_NEAR(text->TextBounds().size.x, 300, 0.01f);
    // Every glyph drawn lands inside the rectangle (and so on the screen, at its left edge).
    std::vector<engine::OverlayVertex> out;
    ui.canvas->Build(out);
    ASSERT_FALSE(out.empty());
    for (const auto& v : out) {
        EXPECT_GE(v.position.x, -0.01f);
        EXPECT_LE(v.position.x, 150.01f);
    }
    text->shrinkToFit = false;
    ui.Layout();
    EXPECT_EQ(text->SetSize(), 120);
    EXPECT_GT(text->TextBounds().size.x, 300);
}

TEST(UiText, LaysOutAgainOnlyWhenSomethingItDependsOnChanged) {
    Tests::UiWorld ui;
    auto* r = ui.Rect("label", {0.5f, 0.5f}, {0, 0}, {600, 200});
    auto* text = r->GetSceneObject().AddComponent<engine::Text>();
    text->text = "BEST 42";
    ui.Layout();
    const int first = text->LayoutCount();
    for (int i = 0; i < 5; ++i) ui.Layout();
    r->GetTransform().SetLocalScale({1.5f, 1.5f, 1});  // an animated pop scales, no new layout
    ui.Layout();
    EXPECT_EQ(text->LayoutCount(), first);
    text->text = "BEST 43";
    ui.Layout();
    EXPECT_EQ(text->LayoutCount(), first + 1);
    r->sizeDelta.x = 500;
    ui.Layout();
    EXPECT_EQ(text->LayoutCount(), first + 2);
    // Two lines stack downwards: twice the height.
    text->text = "BEST\n43";
    ui.Layout();
    EXPECT_NEAR(text->TextBounds().size.y, 2 * text->fontSize, 0.01f);
}

// A label made with room for its longest text (a counter that grows during
// a run) takes that text without allocating, neither the string nor its layout.
TEST(UiText, ALabelWithRoomReservedGrowsWithoutAllocating) {
    Tests::UiWorld ui;
    engine::Template tpl(nlohmann::json::parse(R"({"name": "Counter", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [900, 120]}},
        {"type": "Text", "fields": {"text": "0", "reserveGlyphs": 24}}]})"),
                         "counter.json", ui.world.engine.Assets());
    auto* text = tpl.Instantiate(ui.world.Scene(), &ui.canvas->GetTransform()).GetComponent<engine::Text>();
    ui.Layout();
    const std::string longer = "Ride one car for 12.5 s";
    long allocations = 0;
    {
        Tests::AllocationCounter counter;
        text->text.assign(longer);
        ui.Layout();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(text->TextBounds().size.x, 0);
}

}  // namespace
