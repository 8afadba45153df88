/*
 * Draws a string as one textured quad per visible glyph and gives a cheap box for culling it. The
 * box comes from the character count alone, while Submit needs the loaded default font for real
 * glyph sizes. Layout runs in font pixels and is scaled to world units only when the corners are
 * transformed.
 */
#include "engine/render/TextRenderer.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/Font.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Transform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<TextRenderer>("TextRenderer")
                     .Field("text", &TextRenderer::text)
                     .Field("characterSize", &TextRenderer::characterSize)
                     .Field("color", &TextRenderer::color));

bool TextRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    if (text.empty()) return false;
    // Glyphs are at most about as wide as a line is high: no font needed to bound them.
    const float halfWidth = 0.5f * characterSize * static_cast<float>(text.size());
    // Three characters at size 2 give a half width of 0.5 * 2 * 3 = 3 and a half height of 2.
    TransformBounds(GetTransform().LocalToWorld(), glm::vec3(-halfWidth, -characterSize, -0.01f),
                    glm::vec3(halfWidth, characterSize, 0.01f), min, max);
    return true;
}

void TextRenderer::Submit(RenderList& list, const ViewInfo&) const {
    const Font& font = Font::Default();
    if (!font.Loaded() || text.empty()) return;
    const glm::mat4& m = GetTransform().LocalToWorld();
    const float s = characterSize / font.PixelHeight();
    // Starting half the measured width to the left centres the line horizontally.
    float pen = -0.5f * font.Measure(text);
    const float baseline = -0.35f * font.PixelHeight();  // centres capitals on the object
    for (char c : text) {
        const Font::Glyph* g = font.Find(c);
        if (!g) continue;
        const float x0 = pen + g->offset.x, x1 = x0 + g->size.x;
        const float y0 = -(baseline + g->offset.y), y1 = y0 - g->size.y;
        // The pen moves before the empty-glyph test, so a glyph without pixels, such as a space,
        // still leaves its gap.
        pen += g->advance;
        if (g->size.x <= 0 || g->size.y <= 0) continue;
        const glm::vec3 quad[4] = {glm::vec3(m * glm::vec4(x0 * s, y1 * s, 0, 1)), glm::vec3(m * glm::vec4(x1 * s, y1 * s, 0, 1)),
                                   glm::vec3(m * glm::vec4(x1 * s, y0 * s, 0, 1)), glm::vec3(m * glm::vec4(x0 * s, y0 * s, 0, 1))};
        // Same corner order as the quad: lower left, lower right, upper right, upper left. The
        // lower edge takes uvMax.y, so the two arrays must change together.
        const glm::vec2 uv[4] = {{g->uvMin.x, g->uvMax.y}, {g->uvMax.x, g->uvMax.y}, {g->uvMax.x, g->uvMin.y}, {g->uvMin.x, g->uvMin.y}};
        list.AddQuad(quad, color, BlendMode::Text, uv);
    }
}

}  // namespace engine
