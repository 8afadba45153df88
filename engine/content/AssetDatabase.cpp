/*
 * Turns JSON content files into assets and keeps one instance per resource path. Load answers from
 * the map when it can; otherwise it checks the path, parses the file and either stores a template
 * or creates a registered asset type and reads its fields into it.
 */
#include "engine/content/AssetDatabase.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/JsonFile.h"
#include "engine/content/ReadContext.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}
AssetDatabase::~AssetDatabase() = default;

std::string AssetDatabase::FilePath(const std::string& resourcePath) const {
    // Root "content" and path "road/Segment_A" give "content/road/Segment_A.json"; an empty root
    // adds no slash.
    return (root_.empty() ? std::string() : root_ + "/") + resourcePath + ".json";
}

// An asset already at this path is destroyed and replaced, so overrides belong here before
// anything holds a reference to the old one.
Asset& AssetDatabase::Add(const std::string& resourcePath, std::unique_ptr<Asset> asset) {
    asset->path_ = resourcePath;
    auto& slot = assets_[resourcePath];
    slot = std::move(asset);
    return *slot;
}

Asset& AssetDatabase::Load(const std::string& resourcePath) {
    if (auto it = assets_.find(resourcePath); it != assets_.end()) return *it->second;
    // Resource paths are plain relative names: no way out of the content folder.
    if (resourcePath.empty() || resourcePath[0] == '/' || resourcePath.find("..") != std::string::npos ||
        resourcePath.find('\\') != std::string::npos)
        throw ContentError("'" + resourcePath + "': not a valid resource path");
    const std::string file = FilePath(resourcePath);
    nlohmann::json j = ReadJsonFile(file);
    ReadContext ctx(*this, file);
    if (!j.is_object()) ctx.Fail("expected a JSON object");
    if (j.contains("template")) {
        if (j.size() != 1) ctx.Fail("a template file holds only \"template\"");
        if (!j["template"].is_object()) ctx.Fail("\"template\" must be an object");
        // The template gets its own copy of the JSON, and its objects are not checked until it is
        // instantiated.
        return Add(resourcePath, std::make_unique<Template>(j["template"], file, *this));
    }
    if (!j.contains("asset") || !j["asset"].is_string()) ctx.Fail("expected \"asset\": type name, or \"template\"");
    for (const auto& [key, v] : j.items())
        if (key != "asset" && key != "fields") ctx.Fail("unknown key '" + key + "'");
    const std::string type = j["asset"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info || info->kind != TypeKind::Asset || !info->create) ctx.Fail("unknown asset type '" + type + "'");
    auto obj = info->create();
    auto* asset = dynamic_cast<Asset*>(obj.get());
    if (!asset) ctx.Fail("type '" + type + "' is not an asset");
    // Released only after the cast has succeeded, so a failure above still frees the object.
    obj.release();
    // Registered before its fields are read, so assets may refer to each other.
    Asset& added = Add(resourcePath, std::unique_ptr<Asset>(asset));
    ctx.SetObject(resourcePath);
    try {
        TypeRegistry::ReadFields(*info, &added, j.value("fields", nlohmann::json::object()), ctx);
    } catch (...) {
        // Without this, a later Load would return the half-read asset instead of reporting the
        // error again.
        assets_.erase(resourcePath);
        throw;
    }
    added.OnLoaded();
    return added;
}

}  // namespace engine
