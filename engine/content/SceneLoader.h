#pragma once
#include <deque>
#include <memory>
#include <string>

namespace engine {

class AssetDatabase;
class Scene;
class SceneFileLoad;

// Single replaces every loaded scene; additive adds beside them.
enum class LoadSceneMode { Single, Additive };

// What the caller of an asynchronous load watches.
class SceneLoadOperation {
public:
    // 0 to 1; 1 once the scene is awake.
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    const std::string& SceneName() const { return name_; }

private:
    friend class SceneLoader;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
};

// Loads scene files by name ("game" is <content>/scenes/game.scene.json)
// into the engine's scene, whole at once or spread over frames, and unloads
// them one by one. Asynchronous loads run one after the other in the order
// asked, a share of each frame's time: at the start of a frame, before
// Start and the frame's callbacks, so a scene woken in a frame starts in it.
// A single-mode load keeps what is loaded until its scene wakes, and then
// clears everything else first.
class SceneLoader {
public:
    SceneLoader(Scene& scene, AssetDatabase& assets);
    ~SceneLoader();

    static std::string ResourcePathOf(const std::string& sceneName) { return "scenes/" + sceneName + ".scene"; }

    // Loads now; throws ContentError on bad content. Returns the loaded scene's id.
    int Load(const std::string& sceneName, LoadSceneMode mode);
    std::shared_ptr<const SceneLoadOperation> LoadAsync(const std::string& sceneName, LoadSceneMode mode);
    // Unloads the loaded scene of that name (its objects go at the end of
    // the frame); false when none is loaded.
    bool Unload(const std::string& sceneName);

    // One frame's share of the pending loads. A content error is thrown on,
    // and that load is dropped.
    void Advance();
    bool Busy() const { return !queue_.empty(); }
    // The work units (objects made, components read) each frame may do; the
    // first frame of a load only reads its file.
    void SetUnitsPerFrame(size_t units) { unitsPerFrame_ = units ? units : 1; }
    size_t UnitsPerFrame() const { return unitsPerFrame_; }

    static constexpr size_t kDefaultUnitsPerFrame = 400;

private:
    struct Pending {
        std::shared_ptr<SceneLoadOperation> op;
        std::unique_ptr<SceneFileLoad> load;
        LoadSceneMode mode;
    };
    std::unique_ptr<SceneFileLoad> Begin(const std::string& sceneName, LoadSceneMode mode);

    Scene& scene_;
    AssetDatabase& assets_;
    std::deque<Pending> queue_;
    size_t unitsPerFrame_ = kDefaultUnitsPerFrame;
};

}  // namespace engine
