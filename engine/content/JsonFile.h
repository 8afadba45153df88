#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The parsed contents of a JSON file; a ContentError naming the file when it
// cannot be opened or is not valid JSON.
nlohmann::json ReadJsonFile(const std::string& file);

}  // namespace engine
