#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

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
    Template(nlohmann::json root, std::string file, AssetDatabase& assets);
    ~Template() override;
    const std::string& Name() const;
    SceneObject& Instantiate(Scene& scene, Transform* parent = nullptr) const;
    const nlohmann::json& Json() const { return *root_; }

private:
    // Held by pointer so the header needs only the JSON forward declarations.
    std::unique_ptr<const nlohmann::json> root_;
    std::string file_;
    AssetDatabase* assets_;
    mutable std::string name_;
};

}  // namespace engine
