#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA pixels (top row first) as a PNG; false with a message naming
// the file when it cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

}  // namespace engine
