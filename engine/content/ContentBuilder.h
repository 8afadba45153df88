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
    // Objects made from now on stay hidden from the finds until Finish (a
    // scene load spread over frames).
    void HideUntilFinished() { hide_ = true; }
    SceneObject& Create(const nlohmann::json& object, Transform* parent);
    // Reads the fields of up to `budget` components; true once every
    // created component has its fields.
    bool ReadFields(size_t budget);
    // Reads what fields are left, then wakes every component.
    void Finish();
    void Abort();  // drops what was created, without callbacks
    size_t ObjectsCreated() const { return created_.size(); }
    size_t ComponentsCreated() const { return pending_.size(); }
    size_t FieldsRead() const { return fieldsRead_; }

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
    size_t fieldsRead_ = 0;
    bool hide_ = false;
};

// Loads a scene file ({"scene": name, "objects": [...]}) into the scene,
// beside what is there, as a loaded scene of its own; returns its id.
int LoadSceneFile(Scene& scene, class AssetDatabase& assets, const std::string& file);

}  // namespace engine
