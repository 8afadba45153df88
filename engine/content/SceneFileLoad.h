#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AssetDatabase;
class ContentBuilder;
class ReadContext;
class Scene;

// One scene file loaded into the scene a piece at a time: Parse reads and
// checks the file, then each Step makes some of its objects or reads some of
// its components' fields, and the last step wakes the whole scene at once
// (Awake, then OnEnable), so its components never see half a scene. Until
// then its objects are hidden from the finds, the renderer and the UI.
// A load dropped before it is done takes its objects with it. On a content
// error the objects made so far go, the scene's entry is forgotten and the
// error is thrown on.
class SceneFileLoad {
public:
    SceneFileLoad(Scene& scene, AssetDatabase& assets, std::string file);
    ~SceneFileLoad();
    SceneFileLoad(const SceneFileLoad&) = delete;
    SceneFileLoad& operator=(const SceneFileLoad&) = delete;

    void Parse();
    // Up to `budget` units of work: each object made and each component
    // whose fields are read is one; waking the scene is the last step, of
    // any budget. True once the scene is awake.
    bool Step(size_t budget);
    // Runs just before the scene wakes (a single-mode load clears the other
    // scenes here).
    void BeforeWake(std::function<void(int sceneId)> fn) { beforeWake_ = std::move(fn); }

    bool Parsed() const { return parsed_; }
    bool Done() const { return done_; }
    // 0 to 1: the share of the work done (parsing counts one unit, waking one).
    float Progress() const;
    int SceneId() const { return sceneId_; }
    const std::string& SceneName() const { return name_; }

private:
    void Fail();
    Scene& scene_;
    AssetDatabase& assets_;
    std::string file_;
    std::string name_;
    std::unique_ptr<nlohmann::json> json_;
    std::unique_ptr<ReadContext> ctx_;
    std::unique_ptr<ContentBuilder> builder_;
    std::function<void(int)> beforeWake_;
    size_t nextObject_ = 0;
    size_t totalUnits_ = 2;
    size_t doneUnits_ = 0;
    int sceneId_ = 0;
    bool parsed_ = false;
    bool done_ = false;
};

}  // namespace engine
