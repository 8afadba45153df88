#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine::nrbf {

// Thrown for any stream the reader cannot accept. The message names what is wrong
// and the byte offset where the reader found it, so a damaged save can be diagnosed
// from a log line alone.
class FormatError : public std::runtime_error {
public:
    FormatError(const std::string& problem, size_t offset)
        : std::runtime_error(problem + " (at byte offset " + std::to_string(offset) + ")"),
          offset_(offset) {}

    size_t Offset() const { return offset_; }

private:
    size_t offset_;
};

}  // namespace engine::nrbf
