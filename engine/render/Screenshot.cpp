/*
 * Checks a pixel buffer against its stated size and hands it to stb_image_write, reporting failure
 * through the error text.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
    // Widening before multiplying keeps large sizes from overflowing int; 1920 x 1080 needs
    // 8294400 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no pixels to write to '" + path + "'";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the PNG file '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace engine
