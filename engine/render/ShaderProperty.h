#pragma once
#include <string_view>

namespace engine {

// Shader property names as small integer ids ("_Color" -> 1, ...), so that
// per-frame property changes compare ints, not strings.
class ShaderProperty {
public:
    static int PropertyToID(std::string_view name);
    static std::string_view NameOf(int id);
};

}  // namespace engine
