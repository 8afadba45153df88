/*
 * Runs scene loads either in one call or through a queue whose front load Advance moves on. Begin
 * prepares the load for both ways and puts the clearing of other scenes into its before-wake hook.
 * Load bypasses the queue, so it does not wait for loads asked for earlier. advancing_ is set
 * while the front load is on the call stack, when Unload must not destroy it.
 */
#include "engine/content/SceneLoader.h"
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ReadContext.h"
#include "engine/content/SceneFileLoad.h"
#include "engine/scene/Scene.h"

namespace engine {

void FieldCodec<LoadSceneMode>::Read(const nlohmann::json& v, LoadSceneMode& out, ReadContext& ctx) {
    // nlohmann compares numbers by value, so 1.0 reads as Additive too.
    if (v == "Single" || v == 0) out = LoadSceneMode::Single;
    else if (v == "Additive" || v == 1) out = LoadSceneMode::Additive;
    else ctx.Fail("expected a load mode: \"Single\" or \"Additive\" (0 or 1)");
}

SceneLoader::SceneLoader(Scene& scene, AssetDatabase& assets, std::function<void()> freshWorld)
    : scene_(scene), assets_(assets), freshWorld_(std::move(freshWorld)) {}
// Defined here because destroying the queue needs the complete SceneFileLoad. Parsed loads still
// pending then call into scene_, which must outlive the loader.
SceneLoader::~SceneLoader() = default;

std::unique_ptr<SceneFileLoad> SceneLoader::Begin(const std::string& sceneName, LoadSceneMode mode,
                                                  std::function<void()> beforeWake) {
    auto load = std::make_unique<SceneFileLoad>(scene_, assets_, assets_.FilePath(ResourcePathOf(sceneName)));
    // The hook captures this, so the load must not outlive the loader.
    load->BeforeWake([this, mode, beforeWake = std::move(beforeWake)](int id) {
        if (mode == LoadSceneMode::Single) {
            scene_.KeepOnly(id);
            if (freshWorld_) freshWorld_();
        }
        if (beforeWake) beforeWake();
    });
    return load;
}

int SceneLoader::Load(const std::string& sceneName, LoadSceneMode mode) {
    auto load = Begin(sceneName, mode);
    load->Parse();
    // The largest budget is never used up, so this one call reaches the wake or throws.
    load->Step(SIZE_MAX);
    return load->SceneId();
}

std::shared_ptr<const SceneLoadOperation> SceneLoader::LoadAsync(const std::string& sceneName, LoadSceneMode mode,
                                                                 std::function<void()> beforeWake) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = sceneName;
    queue_.push_back({op, Begin(sceneName, mode, std::move(beforeWake)), mode});
    return op;
}

bool SceneLoader::Unload(const std::string& sceneName) {
    const Scene::LoadedScene* s = scene_.FindLoadedScene(sceneName);
    if (!s) return false;
    if (!s->loaded) {
        // Its load holds the objects built so far: dropping the load takes
        // them (and the entry) with it. The load running this very frame is
        // left to finish.
        const int id = s->id;
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->load->SceneId() != id) continue;
            if (advancing_ && it == queue_.begin()) return false;
            it->op->done_ = true;
            queue_.erase(it);
            return true;
        }
        return false;
    }
    scene_.UnloadScene(s->id);
    return true;
}

void SceneLoader::Advance() {
    if (queue_.empty()) return;
    // A callback inside Step may queue another load; push_back on a deque leaves this reference
    // valid.
    Pending& p = queue_.front();
    try {
        advancing_ = true;
        if (!p.load->Parsed()) p.load->Parse();
        else p.load->Step(unitsPerFrame_);
        advancing_ = false;
    } catch (...) {
        advancing_ = false;
        // progress_ keeps its last value here, so a done operation does not by itself mean the
        // scene woke.
        p.op->done_ = true;
        queue_.pop_front();
        throw;
    }
    p.op->progress_ = p.load->Progress();
    if (!p.load->Done()) return;
    p.op->done_ = true;
    queue_.pop_front();
}

}  // namespace engine
