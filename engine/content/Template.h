#pragma once
#include <nlohmann/json.hpp>

#include "engine/content/Asset.h"

namespace engine {

class AssetDatabase;
class Scene;
class SceneObject;
class Transform;

// A template object tree from a content file ({"template": {object}}); it can
// be instantiated any number of times.
class Template final : public Asset {
public:
    Template(nlohmann::json root, std::string file, AssetDatabase& assets)
        : root_(std::move(root)), file_(std::move(file)), assets_(&assets) {}
    const std::string& Name() const;
    SceneObject& Instantiate(Scene& scene, Transform* parent = nullptr) const;
    const nlohmann::json& Json() const { return root_; }

private:
    nlohmann::json root_;
    std::string file_;
    AssetDatabase* assets_;
    mutable std::string name_;
};

}  // namespace engine
