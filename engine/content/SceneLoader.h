#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/content/FieldCodec.h"

namespace engine {

class AssetDatabase;
class Scene;
class SceneFileLoad;

// Single replaces every loaded scene; additive adds beside them.
enum class LoadSceneMode { Single = 0, Additive = 1 };

// Content writes a load mode as "Single" or "Additive" (or 0 and 1).
template <>
struct FieldCodec<LoadSceneMode> {
    static void Read(const nlohmann::json& v, LoadSceneMode& out, ReadContext& ctx);
};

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
// asked, a share of work after each frame (the first share only reads the
// file), so a scene woken after a frame starts in the next one.
// A single-mode load keeps what is loaded until its scene wakes; then it
// clears everything else and, before the new scene wakes, calls the
// engine's fresh-world hook (the engine starts its physics and fixed steps
// anew there, so the scene plays the same whenever it loads).
class SceneLoader {
public:
    SceneLoader(Scene& scene, AssetDatabase& assets, std::function<void()> freshWorld = {});
    ~SceneLoader();

    static std::string ResourcePathOf(const std::string& sceneName) { return "scenes/" + sceneName + ".scene"; }

    // Loads now; throws ContentError on bad content. Returns the loaded scene's id.
    int Load(const std::string& sceneName, LoadSceneMode mode);
    // `beforeWake` runs once the scene is built, just before it wakes (after
    // a single-mode load has cleared the rest).
    std::shared_ptr<const SceneLoadOperation> LoadAsync(const std::string& sceneName, LoadSceneMode mode,
                                                        std::function<void()> beforeWake = {});
    // Unloads the loaded scene of that name (its objects go at the end of
    // the frame); false when none is loaded. A scene still loading is
    // dropped with its load (whose operation counts as done).
    bool Unload(const std::string& sceneName);

    // One frame's share of the pending loads (the engine calls it after each
    // frame). A content error is thrown on, and that load is dropped.
    void Advance();
    bool Busy() const { return !queue_.empty(); }
    // The work units (objects made, components read) each frame may do.
    void SetUnitsPerFrame(size_t units) { unitsPerFrame_ = units ? units : 1; }
    size_t UnitsPerFrame() const { return unitsPerFrame_; }

    static constexpr size_t kDefaultUnitsPerFrame = 400;

private:
    struct Pending {
        std::shared_ptr<SceneLoadOperation> op;
        std::unique_ptr<SceneFileLoad> load;
        LoadSceneMode mode;
    };
    std::unique_ptr<SceneFileLoad> Begin(const std::string& sceneName, LoadSceneMode mode,
                                         std::function<void()> beforeWake = {});

    Scene& scene_;
    AssetDatabase& assets_;
    std::function<void()> freshWorld_;
    std::deque<Pending> queue_;
    size_t unitsPerFrame_ = kDefaultUnitsPerFrame;
    bool advancing_ = false;  // inside a load's share of work
};

}  // namespace engine
