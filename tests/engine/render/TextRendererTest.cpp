/*
 * Turns a line of world text into glyph quads and measures the vertices, then checks that a font
 * that fails to load reports its path. The first test uses the shared default font, whose loaded
 * state is asserted before anything depends on it. The second loads into a font of its own, so the
 * shared one is left alone.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/RenderList.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Transform.h"
#include "support/EngineWorld.h"

namespace {

TEST(WorldText, ALineIsOneGlyphQuadPerVisibleCharacterCentredOnItsObject) {
    const engine::Font& font = engine::Font::Default();
    ASSERT_TRUE(font.Loaded()) << "the game's font (fonts-dejavu-core) is missing";
    EXPECT_GT(font.Measure("NEW CAR"), font.Measure("NEW"));

    Tests::EngineWorld world;
    auto& o = world.Scene().CreateObject("label");
    o.GetTransform().SetPosition({10, 3, 50});
    auto* text = o.AddComponent<engine::TextRenderer>();
    text->characterSize = 0.8f;
    glm::vec3 lo, hi;
    EXPECT_FALSE(text->WorldBounds(lo, hi));  // no text, nothing to see
    text->text = "NEW CAR";
    ASSERT_TRUE(text->WorldBounds(lo, hi));

    engine::RenderList list;
    text->Submit(list, {});
    const auto& v = list.Blended();
    // Each quad is two triangles with their own vertices, so 6 x 6 = 36. This has to be an ASSERT
    // because v[0] is read next.
    ASSERT_EQ(v.size(), 6u * 6);  // six glyphs, the space draws nothing
    glm::vec3 mn = v[0].position, mx = v[0].position;
    for (const auto& p : v) {
        EXPECT_EQ(p.mode, static_cast<float>(engine::BlendMode::Text));
        EXPECT_GE(p.uv.x, 0.0f);
        EXPECT_LE(p.uv.y, 1.0f);
        mn = glm::min(mn, p.position);
        mx = glm::max(mx, p.position);
    }
    EXPECT_NEAR(0.5f * (mn.x + mx.x), 10.0f, 0.15f);  // centred on the object
    // 0.8 x 0.75 = 0.6, so heights from 0.35 to 0.85 pass.
    EXPECT_NEAR(mx.y - mn.y, 0.8f * 0.75f, 0.25f);     // capitals about three quarters of a line
    EXPECT_FLOAT_EQ(mn.z, 50.0f);                      // in the object's x-y plane
    // The bounds may be looser than the drawn quads but must contain them.
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(mn, lo)) && glm::all(glm::lessThanEqual(mx, hi)));
}

TEST(WorldText, AMissingFontFileIsNamed) {
    engine::Font font;
    std::string error;
    EXPECT_FALSE(font.Load("/nonexistent/font.ttf", 32, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_FALSE(font.Loaded());
    EXPECT_EQ(font.Find('A'), nullptr);
}

}  // namespace
