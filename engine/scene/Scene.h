#pragma once
#include <functional>
#include <string>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/SceneObject.h"

namespace engine {

class Engine;
class Template;

// Owns every scene object. Destruction is deferred to the end of the frame;
// until then a destroyed object still answers, afterwards Refs read as none.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new, active, empty object (just a Transform), at the origin.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

    // Instantiates a template: all its objects and components are created and
    // their fields set, then each component gets Awake, then OnEnable where
    // active; all inside this call, at the template's own pose (so at the
    // origin for a root template), before the caller moves the result.
    SceneObject& Instantiate(const Template& tpl, Transform* parent = nullptr);
    SceneObject& Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr);

    void Destroy(SceneObject& object);       // at the end of the frame
    void DestroyImmediate(SceneObject& object);
    void DestroyAll();                        // unloads everything at once
    void FlushDestroyed();                    // runs the deferred destructions

    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroying_ || o->loading_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
            o->GetComponents(out);
        }
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroying_ || o->loading_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
            if (T* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    SceneObject* Find(const std::string& name) const;
    // The engine that runs this scene (every scene belongs to one).
    Engine& GetEngine() const { return *engine_; }
    bool HasEngine() const { return engine_ != nullptr; }
    size_t ObjectCount() const { return objects_.size(); }
    // Objects created since the counter was last read; the benchmark uses it
    // to prove that nothing is instantiated during a run.
    uint64_t CreatedCount() const { return created_; }

    // Told, with the scene file's name, when a scene file has finished
    // loading (every object in it created and awake). A listener removes
    // itself with the id it was given.
    using LoadedListener = std::function<void(const std::string& sceneName)>;
    int AddLoadedListener(LoadedListener listener);
    void RemoveLoadedListener(int id);
    void NotifyLoaded(const std::string& sceneName);
    // The name of the scene file loaded last (empty before any).
    const std::string& Name() const { return name_; }

    // The scene files loaded into this scene, each with the objects it
    // brought (and those made under them). Objects made without a parent
    // join the active one: the scene woken last, or the one a load is
    // building while it builds.
    struct LoadedScene {
        int id = 0;
        std::string name;
        bool loaded = false;  // false while a load is still building it
    };
    // A new entry, still loading; its objects are made after this call.
    int AddLoadedScene(std::string name);
    void MarkSceneLoaded(int id);
    const std::vector<LoadedScene>& LoadedScenes() const { return loadedScenes_; }
    // The first entry of that name (a loaded one before one still loading), or null.
    const LoadedScene* FindLoadedScene(const std::string& name) const;
    int ActiveSceneId() const { return activeScene_; }
    void SetActiveScene(int id) { activeScene_ = id; }
    // New root objects join this scene until called again with 0 (a load
    // building its objects).
    void SetBuildingScene(int id) { buildingScene_ = id; }
    // Destroys, at the end of the frame like Destroy, every root object of
    // the scene, and forgets the entry. When it was the active one, the
    // first entry left becomes active.
    void UnloadScene(int id);
    // Destroys at once every object of every other loaded scene and of
    // none, and forgets their entries: the scene then stands alone beside
    // the scenes still loading, which their loads finish or drop.
    void KeepOnly(int id);

    // Called by components as they become live or not; feeds the engine
    // callback lists and the start queue.
    void OnComponentLive(Component& c, bool live);
    void RunStarts();
    void RunUpdates();
    void RunFixedUpdates();
    void RunLateUpdates();

private:
    friend class SceneObject;
    friend class Engine;
    Engine* engine_ = nullptr;
    struct CallbackList {
        std::vector<Component*> items;
        int iterating = 0;
        bool holes = false;
        void Add(Component* c);
        void Remove(Component* c);
        void Compact();
    };
    template <class Fn>
    void Run(CallbackList& list, Fn fn);
    void Release(SceneObject& object);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> startQueue_;
    CallbackList updates_, fixedUpdates_, lateUpdates_;
    uint64_t created_ = 0;
    std::string name_;
    std::vector<std::pair<int, LoadedListener>> loadedListeners_;
    std::vector<LoadedScene> loadedScenes_;
    bool StillLoading(int id) const;
    int nextSceneId_ = 1;
    int activeScene_ = 0;
    int buildingScene_ = 0;
    int nextListenerId_ = 1;
};

}  // namespace engine
