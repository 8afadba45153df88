/*
 * Bakes each face's characters with FreeType into one shared atlas and answers glyph and width
 * queries from the stored metrics. UiFont::Get loads a face on first use; Load renders the
 * characters one by one and has UiFontAtlas::Place copy each bitmap in. Find and Measure then work
 * without FreeType, in baked pixels. A font that failed to load stays usable but finds no glyphs.
 */
#include "engine/ui/UiFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/log/Log.h"

namespace engine {

UiFontAtlas& UiFontAtlas::Instance() {
    static UiFontAtlas atlas;
    return atlas;
}

// Fills shelves from left to right; when a bitmap does not fit the row, a new shelf opens below
// the tallest one so far. Returns false, with at unchanged, when the height runs out.
bool UiFontAtlas::Place(const uint8_t* bitmap, int width, int height, int pitch, glm::ivec2& at) {
    constexpr int kPad = 2;  // keeps linear filtering from bleeding neighbours in
    if (shelfX_ + width + kPad > kWidth) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + kPad;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPad > kHeight) return false;
    at = {shelfX_, shelfY_};
    // Source rows lie pitch bytes apart, which can be more than width, so rows are copied
    // separately.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels_[static_cast<size_t>(shelfY_ + y) * kWidth + static_cast<size_t>(shelfX_ + x)] =
                bitmap[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)];
    shelfX_ += width + kPad;
    if (height > shelfHeight_) shelfHeight_ = height;
    // Goes up with each bitmap, so a stored number tells whether the pixels have changed since.
    ++version_;
    return true;
}

namespace {
// kFaces is indexed by the UiFace value, so its entries must keep the enum's order.
struct FaceFile {
    const char* path;
    const char* package;
    float pixelSize;
};
// Numbers are set big in the display face; labels are smaller, so they are
// baked smaller.
constexpr FaceFile kFaces[] = {
    {"/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf", "fonts-league-spartan", 96},
    {"/usr/share/fonts/truetype/lato/Lato-Bold.ttf", "fonts-lato", 64},
};
}  // namespace

const UiFont& UiFont::Get(UiFace face) {
    static std::array<UiFont, static_cast<size_t>(UiFace::Count)> fonts;
    static std::array<bool, static_cast<size_t>(UiFace::Count)> tried{};
    const auto i = static_cast<size_t>(face);
    if (!tried[i]) {
        // Marked before loading, so a missing font is tried and logged once instead of at each
        // call.
        tried[i] = true;
        std::string error;
        if (!fonts[i].Load(kFaces[i].path, kFaces[i].package, kFaces[i].pixelSize, error))
            Log::Error("UiFont: " + error + "; its text is not drawn");
    }
    return fonts[i];
}

bool UiFont::ParseFace(std::string_view name, UiFace& face) {
    if (name == "display") face = UiFace::Display;
    else if (name == "label") face = UiFace::Label;
    else return false;
    return true;
}

bool UiFont::Load(const std::string& path, const std::string& package, float pixelSize, std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face)) {
        FT_Done_FreeType(library);
        error = "cannot read the font file '" + path + "' (install the package " + package + ")";
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // FreeType gives these metrics in 1/64 pixel: 5760 is 90 pixels. Its descender is negative
    // below the baseline, so the sign is turned to make descent a positive distance.
    ascent_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    descent_ = -static_cast<float>(face->size->metrics.descender) / 64.0f;
    lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.0f;
    UiFontAtlas& atlas = UiFontAtlas::Instance();
    bool full = false;
    for (int c = kFirst; c <= kLast; ++c) {
        // A character that fails to load is skipped and keeps its default glyph.
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph& g = glyphs_[static_cast<size_t>(c - kFirst)];
        // Stored before the empty-bitmap check, or spaces would have no width.
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        const int w = static_cast<int>(slot->bitmap.width), h = static_cast<int>(slot->bitmap.rows);
        if (w == 0 || h == 0) continue;  // a space: advance only
        glm::ivec2 at;
        if (!atlas.Place(slot->bitmap.buffer, w, h, slot->bitmap.pitch, at)) {
            full = true;
            // Leaves the loop instead of returning, so the face and library below are still
            // released.
            break;
        }
        g.size = glm::vec2(w, h);
        g.bearing = glm::vec2(slot->bitmap_left, slot->bitmap_top);
        g.uvMin = glm::vec2(at) / glm::vec2(UiFontAtlas::kWidth, UiFontAtlas::kHeight);
        g.uvMax = glm::vec2(at + glm::ivec2(w, h)) / glm::vec2(UiFontAtlas::kWidth, UiFontAtlas::kHeight);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (full) {
        error = "the glyph atlas is full while baking '" + path + "'";
        return false;
    }
    pixelSize_ = pixelSize;
    // Set last, so a font cut short by a full atlas stays unloaded and Find returns null even for
    // glyphs already placed.
    loaded_ = true;
    return true;
}

const UiFont::Glyph* UiFont::Find(char c) const {
    // Callers must expect null: Measure and Text::Layout skip such characters without moving the
    // pen.
    if (!loaded_ || c < kFirst || c > kLast) return nullptr;
    return &glyphs_[static_cast<size_t>(c - kFirst)];
}

// Sums advances without kerning, just as Text::Layout moves its pen, so measured and drawn widths
// agree.
float UiFont::Measure(std::string_view line) const {
    float w = 0;
    for (char c : line)
        if (const Glyph* g = Find(c)) w += g->advance;
    return w;
}

}  // namespace engine
