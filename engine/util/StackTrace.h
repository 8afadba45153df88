#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// The current call stack as text, one frame per line, skipping `skip` frames.
std::string CaptureStackTrace(int skip = 1);

// An error that remembers where it was thrown, so logs can show the stack of
// the throw site rather than the catch site.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message), stack_(CaptureStackTrace(2)) {}
    const std::string& Stack() const { return stack_; }

private:
    std::string stack_;
};

// The stack of an exception: its own for engine::Error, else the catch site's.
std::string StackOf(const std::exception& e);

}  // namespace engine
