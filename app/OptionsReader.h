#pragma once
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

namespace App {

// Reads a whole number from all of text (nothing before or after it).
template <class T>
bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && end != text;
}

// Walks a command line option by option for the program's and the
// benchmark's parsers, so both word their errors the same way. Every reader
// that fails sets `error` to a message naming the option and returns false.
class OptionsReader {
public:
    OptionsReader(int argc, const char* const* argv, std::string& error) : argc_(argc), argv_(argv), error_(error) {}

    // Moves to the next option; false after the last.
    bool Next() {
        if (++i_ >= argc_) return false;
        name_ = argv_[i_];
        return true;
    }
    const std::string& Name() const { return name_; }
    bool Is(const char* name) const { return name_ == name; }

    // The option's value (the next argument); `what` says what it should be.
    const char* Value(const char* what) {
        if (i_ + 1 >= argc_) {
            error_ = name_ + " needs " + what;
            return nullptr;
        }
        return argv_[++i_];
    }
    bool Text(const char* what, std::string& out) {
        const char* v = Value(what);
        if (v) out = v;
        return v != nullptr;
    }
    template <class T>
    bool Number(const char* what, T& out, long long least) {
        const char* v = Value(what);
        if (!v) return false;
        if (!ParseNumber(v, out) || std::cmp_less(out, least)) {
            error_ = name_ + " needs a whole number of at least " + std::to_string(least) + ", not '" + v + "'";
            return false;
        }
        return true;
    }
    bool Unknown() {
        error_ = "unknown option '" + name_ + "'";
        return false;
    }

private:
    int argc_;
    const char* const* argv_;
    std::string& error_;
    int i_ = 0;
    std::string name_;
};

}  // namespace App
