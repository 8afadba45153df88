/*
 * Turns a scene file into live objects over several calls. Step calls Parse on first use, creates
 * top-level objects in file order, reads component fields once all of them are created, then runs
 * the before-wake hook and finishes the builder. Between calls, progress is held in nextObject_
 * and in the builder, which is dropped on success or failure. The scene's building id is set when
 * work starts and put back to 0 on each way out of it.
 */
#include "engine/content/SceneFileLoad.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentBuilder.h"
#include "engine/content/JsonFile.h"
#include "engine/content/ReadContext.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Objects and components of one object and everything under it. Only what a
// well-formed file holds is counted; the builder reports the rest.
void Count(const nlohmann::json& o, size_t& units) {
    if (!o.is_object()) return;
    ++units;
    // A component is made, then its fields are read: two units.
    if (auto c = o.find("components"); c != o.end() && c->is_array()) units += 2 * c->size();
    if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
        for (const auto& child : *ch) Count(child, units);
}

}  // namespace

SceneFileLoad::SceneFileLoad(Scene& scene, AssetDatabase& assets, std::string file)
    : scene_(scene), assets_(assets), file_(std::move(file)) {}

SceneFileLoad::~SceneFileLoad() {
    // Without a builder there is nothing to undo: Parse creates it only after its checks pass, and
    // Fail has already cleaned up before dropping it.
    if (!builder_ || done_) return;
    builder_->Abort();
    scene_.UnloadScene(sceneId_);
}

void SceneFileLoad::Parse() {
    if (parsed_) return;
    json_ = std::make_unique<nlohmann::json>(ReadJsonFile(file_));
    ctx_ = std::make_unique<ReadContext>(assets_, file_);
    const nlohmann::json& j = *json_;
    if (!j.is_object() || !j.contains("scene") || !j.contains("objects") || !j["objects"].is_array())
        ctx_->Fail("a scene file needs \"scene\" and a list of \"objects\"");
    for (const auto& [key, v] : j.items())
        if (key != "scene" && key != "objects") ctx_->Fail("unknown key '" + key + "'");
    name_ = j["scene"].is_string() ? j["scene"].get<std::string>() : std::string();
    // An object with 3 components and one bare child counts 1 + 6 + 1 = 8; totalUnits_ starts at 2
    // for parsing and waking, which makes 10.
    for (const auto& o : j["objects"]) Count(o, totalUnits_);
    builder_ = std::make_unique<ContentBuilder>(scene_, *ctx_);
    builder_->HideUntilFinished();
    // Registered only after the checks, so a rejected file leaves no entry in the scene.
    sceneId_ = scene_.AddLoadedScene(name_);
    parsed_ = true;
    doneUnits_ = 1;
}

void SceneFileLoad::Fail() {
    builder_->Abort();
    scene_.SetBuildingScene(0);
    scene_.UnloadScene(sceneId_);
    builder_.reset();
    done_ = true;  // nothing left to drop
}

bool SceneFileLoad::Step(size_t budget) {
    if (done_) return true;
    Parse();
    const nlohmann::json& objects = (*json_)["objects"];
    scene_.SetBuildingScene(sceneId_);
    try {
        // Whole top-level objects, until the budget is spent.
        const size_t before = builder_->ObjectsCreated() + builder_->ComponentsCreated();
        while (nextObject_ < objects.size() &&
               builder_->ObjectsCreated() + builder_->ComponentsCreated() - before < budget)
            builder_->Create(objects[nextObject_++], nullptr);
        const size_t made = builder_->ObjectsCreated() + builder_->ComponentsCreated() - before;
        doneUnits_ += made;
        // Stopping at made >= budget, even with every object created, keeps the unsigned budget -
        // made below from wrapping: a tree of 14 units can be made on a budget of 10.
        if (nextObject_ < objects.size() || made >= budget) {
            scene_.SetBuildingScene(0);
            return false;
        }
        const size_t read = builder_->FieldsRead();
        const bool allRead = builder_->ReadFields(budget - made);
        doneUnits_ += builder_->FieldsRead() - read;
        if (!allRead) {
            scene_.SetBuildingScene(0);
            return false;
        }
        if (beforeWake_) beforeWake_(sceneId_);
        builder_->Finish();
    } catch (...) {
        Fail();
        throw;
    }
    scene_.SetBuildingScene(0);
    scene_.SetActiveScene(sceneId_);
    scene_.MarkSceneLoaded(sceneId_);
    done_ = true;
    doneUnits_ = totalUnits_;
    builder_.reset();
    // Comes last, so a listener finds the load done and its scene active.
    scene_.NotifyLoaded(name_);
    return true;
}

float SceneFileLoad::Progress() const {
    if (done_) return 1.0f;
    return static_cast<float>(doneUnits_) / static_cast<float>(totalUnits_);
}

}  // namespace engine
