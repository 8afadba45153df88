#pragma once
#include <charconv>
#include <string>

namespace UI {

// Writes an integer as decimal text into a label's string in place. The
// distance changes every few frames; writing into the string's own room keeps
// that free of allocations (a cache of number strings would grow a node for
// every new number).
inline void SetDecimal(std::string& out, int value) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.assign(buf, end);
}

}  // namespace UI
