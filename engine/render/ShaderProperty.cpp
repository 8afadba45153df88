/*
 * Interns property names in one growing table, where a name's position is its id and stays fixed
 * because entries are never removed.
 */
#include "engine/render/ShaderProperty.h"

#include <string>
#include <vector>

namespace engine {
namespace {
std::vector<std::string>& Names() {
    static std::vector<std::string> names{""};  // id 0 is no property
    return names;
}
}  // namespace

int ShaderProperty::PropertyToID(std::string_view name) {
    auto& names = Names();
    for (size_t i = 1; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

std::string_view ShaderProperty::NameOf(int id) {
    const auto& names = Names();
    // The view points into the table, so use it before another new name is added.
    return id > 0 && static_cast<size_t>(id) < names.size() ? std::string_view(names[id]) : std::string_view();
}

}  // namespace engine
