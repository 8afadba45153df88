/*
 * Bakes a TrueType file into a single-channel atlas and keeps, for each character in its range,
 * where its pixels lie and how far it moves the pen. Loading fills the atlas and glyph table first
 * and marks the font loaded last. Lookups check that mark, so a font whose first load failed
 * measures as zero width and yields no glyphs.
 */
#include "engine/render/Font.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/log/Log.h"

namespace engine {

namespace {
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

bool Font::Load(const std::string& path, float pixelHeight, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the font file '" + path + "' (package fonts-dejavu-core)";
        return false;
    }
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_bakedchar baked[kLast - kFirst + 1];
    const int rows = stbtt_BakeFontBitmap(ttf.data(), 0, pixelHeight, atlas_.data(), kAtlasSize, kAtlasSize, kFirst,
                                          kLast - kFirst + 1, baked);
    if (rows == 0) {
        error = "'" + path + "' is not a TrueType font this build can read";
        return false;
    }
    if (rows < 0) {
        error = "the glyphs of '" + path + "' do not fit the atlas at " + std::to_string(pixelHeight) + " px";
        return false;
    }
    for (int i = 0; i <= kLast - kFirst; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& g = glyphs_[static_cast<size_t>(i)];
        // Atlas pixels become texture coordinates from 0 to 1: pixel 128 of 512 gives 0.25.
        g.uvMin = glm::vec2(b.x0, b.y0) / static_cast<float>(kAtlasSize);
        g.uvMax = glm::vec2(b.x1, b.y1) / static_cast<float>(kAtlasSize);
        g.offset = glm::vec2(b.xoff, b.yoff);
        g.size = glm::vec2(b.x1 - b.x0, b.y1 - b.y0);
        g.advance = b.xadvance;
    }
    pixelHeight_ = pixelHeight;
    loaded_ = true;
    return true;
}

const Font& Font::Default() {
    // Runs once, even when loading fails, so a missing file is warned about once and not tried
    // again. The font is never deleted, which keeps the reference valid during static destruction.
    static const Font* font = [] {
        auto* f = new Font;
        std::string error;
        if (!f->Load(kDefaultFont, 64, error)) Log::Warning("Font: " + error + "; world text is not drawn");
        return f;
    }();
    return *font;
}

const Font::Glyph* Font::Find(char c) const {
    // Bytes above 126 fail here whether char is signed (negative) or unsigned.
    if (!loaded_ || c < kFirst || c > kLast) return nullptr;
    return &glyphs_[static_cast<size_t>(c - kFirst)];
}

float Font::Measure(std::string_view text) const {
    float w = 0;
    for (char c : text)
        if (const Glyph* g = Find(c)) w += g->advance;
    return w;
}

}  // namespace engine
