/*
 * Turns JSON values into C++ values and reports failures with the place they occurred. The readers
 * test the JSON type before converting and rely on Fail throwing, so nothing after it runs on a
 * bad value. Object references resolve against ids stored earlier through AddId, so the ids must
 * be in before a field that refers to them is read.
 */
#include "engine/content/ReadContext.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentError.h"
#include "engine/content/FieldCodec.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// The map keeps bare pointers, so the objects must outlive the lookups; on a duplicate, emplace
// leaves the first object in place.
void ReadContext::AddId(const std::string& id, SceneObject& object) {
    if (!ids_.emplace(id, &object).second) Fail("id '" + id + "' is used twice");
}

SceneObject* ReadContext::FindId(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

// Empty parts are skipped: file a.json, object Gun and field _speed give "a.json: object 'Gun':
// field '_speed'".
std::string ReadContext::Where() const {
    std::string w = file_;
    if (!object_.empty()) w += ": object '" + object_ + "'";
    if (!component_.empty()) w += ": component '" + component_ + "'";
    if (!field_.empty()) w += ": field '" + field_ + "'";
    return w;
}

void ReadContext::Fail(const std::string& what) const { throw ContentError(Where() + ": " + what); }

namespace detail {

bool ReadBool(const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_boolean()) ctx.Fail("expected true or false");
    return v.get<bool>();
}

// A number written 3.0 is stored as floating point and is refused; what is the complete error
// text.
int64_t ReadWhole(const nlohmann::json& v, const char* what, ReadContext& ctx) {
    if (!v.is_number_integer()) ctx.Fail(what);
    return v.get<int64_t>();
}

std::string ReadString(const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_string()) ctx.Fail("expected a string");
    return v.get<std::string>();
}

size_t ReadListSize(const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_array()) ctx.Fail("expected a list");
    return v.size();
}

// Const indexing is unchecked, so i must be below the size from ReadListSize.
const nlohmann::json& ListItem(const nlohmann::json& v, size_t i) { return v[i]; }

float ReadNumber(const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_number()) ctx.Fail("expected a number");
    return v.get<float>();
}

glm::vec4 ReadVector(const nlohmann::json& v, int n, ReadContext& ctx) {
    // Components that are not read keep these values, so a colour without alpha is opaque.
    glm::vec4 out(0, 0, 0, 1);
    if (n == 4 && v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) ctx.Fail("expected hexadecimal digits in the colour");
        // For "#ff8000" the pairs ff, 80 and 00 give 1, 128/255 and 0; the loop stops at i = 3
        // because 7 < 7 fails, leaving alpha at 1.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
            out[static_cast<int>(i)] = std::strtol(s.substr(1 + i * 2, 2).c_str(), nullptr, 16) / 255.0f;
        return out;
    }
    const bool colourWithoutAlpha = n == 4 && v.is_array() && v.size() == 3;
    if (!v.is_array() || (v.size() != static_cast<size_t>(n) && !colourWithoutAlpha))
        ctx.Fail("expected a list of " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = ReadNumber(v[i], ctx);
    return out;
}

SceneObject* ReadObjectRef(const nlohmann::json& v, ReadContext& ctx) {
    if (v.is_null()) return nullptr;
    if (!v.is_string() || v.get<std::string>().rfind('#', 0) != 0) ctx.Fail("expected an object reference \"#id\" or null");
    const std::string id = v.get<std::string>().substr(1);
    SceneObject* o = ctx.FindId(id);
    if (!o) ctx.Fail("no object with id '" + id + "' in this file");
    return o;
}

Asset* ReadAssetRef(const nlohmann::json& v, ReadContext& ctx) {
    if (v.is_null()) return nullptr;
    if (!v.is_string() || v.get<std::string>().rfind('@', 0) != 0) ctx.Fail("expected an asset reference \"@path\" or null");
    // The nested error goes out again through Fail, so it names the referring field as well as the
    // asset's problem.
    try {
        return &ctx.Assets().Load(v.get<std::string>().substr(1));
    } catch (const ContentError& e) {
        ctx.Fail(std::string("cannot load the asset: ") + e.what());
    }
}

}  // namespace detail
}  // namespace engine
