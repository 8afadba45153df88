#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A problem in a content file. The message names the file, the object, the
// component and the field where it is known.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
