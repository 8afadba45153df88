/*
 * Parses straight from the open stream and appends the parser's own message to the path, so
 * callers see what broke as well as where.
 */
#include "engine/content/JsonFile.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"

namespace engine {

nlohmann::json ReadJsonFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw ContentError(file + ": cannot open the file");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(file + ": not valid JSON: " + e.what());
    }
}

}  // namespace engine
