#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A baked bitmap font for world-space text: the printable ASCII glyphs of
// one TrueType file rendered once into a single-channel atlas.
class Font {
public:
    struct Glyph {
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        glm::vec2 offset{0.0f};  // top-left of the quad from the pen, pixels, y down
        glm::vec2 size{0.0f};    // pixels
        float advance = 0;       // pixels
    };
    static constexpr int kFirst = 32, kLast = 126;

    // Bakes the file at a pixel height; on failure `error` says why and the
    // font draws nothing.
    bool Load(const std::string& ttfPath, float pixelHeight, std::string& error);

    // The game's font (DejaVu Sans Bold), loaded on first use.
    static const Font& Default();

    bool Loaded() const { return loaded_; }
    float PixelHeight() const { return pixelHeight_; }
    const Glyph* Find(char c) const;
    // Width of a line in pixels.
    float Measure(std::string_view text) const;
    int AtlasWidth() const { return kAtlasSize; }
    int AtlasHeight() const { return kAtlasSize; }
    const std::vector<uint8_t>& Atlas() const { return atlas_; }

private:
    static constexpr int kAtlasSize = 512;
    std::vector<uint8_t> atlas_ = std::vector<uint8_t>(kAtlasSize * kAtlasSize, 0);
    std::array<Glyph, kLast - kFirst + 1> glyphs_{};
    float pixelHeight_ = 0;
    bool loaded_ = false;
};

}  // namespace engine
