#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The one glyph atlas of the screen's type: every UI font's glyphs share it,
// so the whole overlay draws with one texture. Single channel (coverage).
class UiFontAtlas {
public:
    static constexpr int kWidth = 1024, kHeight = 2048;
    static UiFontAtlas& Instance();

    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Bumped whenever glyphs are added, so a device knows to upload again.
    int Version() const { return version_; }

    // Copies a glyph bitmap into free space; false when the atlas is full.
    bool Place(const uint8_t* bitmap, int width, int height, int pitch, glm::ivec2& at);

private:
    std::vector<uint8_t> pixels_ = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight, 0);
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int version_ = 0;
};

// The faces the screen uses, each a file of a Debian font package.
enum class UiFace : int { Display = 0, Label = 1, Count };

// One face rasterised by FreeType at a fixed pixel size into the shared atlas
// (printable ASCII). Text of any size scales these glyphs.
class UiFont {
public:
    struct Glyph {
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        glm::vec2 bearing{0.0f};  // from the pen on the baseline to the bitmap's top-left, pixels, y up
        glm::vec2 size{0.0f};     // pixels
        float advance = 0;        // pixels
    };
    static constexpr int kFirst = 32, kLast = 126;

    // The face, loaded on first use. A missing file is logged once naming the
    // package to install; the font then measures and draws nothing.
    static const UiFont& Get(UiFace face);
    // Parses "display" or "label"; false for anything else.
    static bool ParseFace(std::string_view name, UiFace& face);

    bool Load(const std::string& path, const std::string& package, float pixelSize, std::string& error);
    bool Loaded() const { return loaded_; }
    float PixelSize() const { return pixelSize_; }
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }  // below the baseline, positive
    float LineHeight() const { return lineHeight_; }
    const Glyph* Find(char c) const;
    // Width of a line at the baked size, pixels.
    float Measure(std::string_view line) const;

private:
    std::array<Glyph, kLast - kFirst + 1> glyphs_{};
    float pixelSize_ = 0, ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    bool loaded_ = false;
};

}  // namespace engine
