#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class ReadContext;
class Scene;
class SceneObject;
class Transform;
struct TypeInfo;

// Builds scene objects from content in two passes: first every object and
// component is created (so references can name any of them), then fields are
// read, then every component gets Awake, then OnEnable where live.
class ContentBuilder {
public:
    ContentBuilder(Scene& scene, ReadContext& ctx) : scene_(scene), ctx_(ctx) {}
    SceneObject& Create(const nlohmann::json& object, Transform* parent);
    void Finish();
    void Abort();  // drops what was created, without callbacks

private:
    struct Pending {
        Component* component;
        const TypeInfo* type;
        const nlohmann::json* fields;
        std::string objectName;
    };
    Scene& scene_;
    ReadContext& ctx_;
    std::vector<Pending> pending_;
    std::vector<SceneObject*> created_;
};

// Loads a scene file ({"scene": name, "objects": [...]}) into the scene.
void LoadSceneFile(Scene& scene, class AssetDatabase& assets, const std::string& file);

}  // namespace engine
