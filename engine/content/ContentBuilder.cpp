/*
 * Turns parsed JSON into live scene objects, for templates and for scene files. Create walks the
 * object tree depth first and queues the components it makes in pending_; ReadFields works through
 * that queue, whole or in budgeted slices, and Finish wakes the result. A field may refer to an
 * object further down the file, so reading starts only after the last Create. The queue points
 * into the JSON, which must therefore outlive the reading. Errors travel as exceptions, and Abort
 * takes down what was built so far.
 */
#include "engine/content/ContentBuilder.h"

#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneFileLoad.h"
#include "engine/content/JsonFile.h"
#include "engine/content/ReadContext.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

const char* const kObjectKeys[] = {"name", "id", "tag", "layer", "active", "position", "rotation",
                                   "scale", "components", "children"};

// Create rejects keys outside this list, so a misspelt "positon" stops the load with an error
// instead of silently leaving the object at its default position.
bool IsObjectKey(const std::string& k) {
    for (const char* known : kObjectKeys)
        if (k == known) return true;
    return false;
}

}  // namespace

// Relies on Fail not returning: the code after each check uses the value as if the check had
// passed. Keys that are absent leave the new object's own defaults untouched.
SceneObject& ContentBuilder::Create(const nlohmann::json& j, Transform* parent) {
    if (!j.is_object()) ctx_.Fail("an object must be a JSON object");
    const std::string name = j.value("name", std::string("Object"));
    ctx_.SetObject(name);
    for (const auto& [key, v] : j.items())
        if (!IsObjectKey(key)) ctx_.Fail("unknown key '" + key + "'");

    SceneObject& o = scene_.CreateObject(name, parent);
    o.loading_ = hide_;
    created_.push_back(&o);
    if (j.contains("id")) {
        if (!j["id"].is_string()) ctx_.Fail("'id' must be a string");
        ctx_.AddId(j["id"].get<std::string>(), o);
    }
    if (j.contains("tag")) {
        ctx_.SetField("tag");
        std::string tag;
        FieldCodec<std::string>::Read(j["tag"], tag, ctx_);
        o.SetTag(tag);
    }
    if (j.contains("layer")) {
        ctx_.SetField("layer");
        int layer = 0;
        FieldCodec<int>::Read(j["layer"], layer, ctx_);
        if (layer < 0 || layer > 31) ctx_.Fail("layer must be 0..31");
        o.SetLayer(layer);
    }
    Transform& t = o.GetTransform();
    if (j.contains("position")) {
        ctx_.SetField("position");
        glm::vec3 p;
        FieldCodec<glm::vec3>::Read(j["position"], p, ctx_);
        t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
        ctx_.SetField("rotation");
        glm::quat r;
        FieldCodec<glm::quat>::Read(j["rotation"], r, ctx_);
        t.SetLocalRotation(r);
    }
    if (j.contains("scale")) {
        ctx_.SetField("scale");
        glm::vec3 s;
        FieldCodec<glm::vec3>::Read(j["scale"], s, ctx_);
        t.SetLocalScale(s);
    }
    if (j.contains("active")) {
        ctx_.SetField("active");
        bool active = true;
        FieldCodec<bool>::Read(j["active"], active, ctx_);
        o.SetActive(active);  // no component is awake yet, so nothing is called
    }
    ctx_.SetField("");

    if (j.contains("components")) {
        const auto& comps = j["components"];
        if (!comps.is_array()) ctx_.Fail("'components' must be a list");
        for (const auto& c : comps) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                ctx_.Fail("each component needs a \"type\"");
            const std::string type = c["type"].get<std::string>();
            ctx_.SetComponent(type);
            for (const auto& [key, v] : c.items())
                if (key != "type" && key != "fields" && key != "enabled") ctx_.Fail("unknown key '" + key + "'");
            const TypeInfo* info = TypeRegistry::Find(type);
            if (!info || info->kind != TypeKind::Component || !info->create) ctx_.Fail("unknown component type");
            auto obj = info->create();
            auto* comp = dynamic_cast<Component*>(obj.get());
            if (!comp) ctx_.Fail("type is not a component");
            // Ownership moves from the Object pointer to a Component pointer. The release comes
            // after the cast check, so a failed cast still leaves obj to free the instance.
            obj.release();
            o.AttachUninitialised(std::unique_ptr<Component>(comp));
            if (c.contains("enabled")) {
                bool enabled = true;
                ctx_.SetField("enabled");
                FieldCodec<bool>::Read(c["enabled"], enabled, ctx_);
                // Written straight to the member, so no enable or disable callback runs on a
                // component that has not had Awake.
                comp->enabled_ = enabled;
            }
            // The name is copied because ReadFields may run much later and needs it for error
            // messages. A null fields pointer means the component keeps its defaults.
            pending_.push_back({comp, info, c.contains("fields") ? &c["fields"] : nullptr, name});
        }
    }
    if (j.contains("children")) {
        const auto& children = j["children"];
        if (!children.is_array()) ctx_.Fail("'children' must be a list");
        for (const auto& child : children) Create(child, &t);
        // The recursion left the last descendant's name in the context; errors after this point
        // belong to this object again.
        ctx_.SetObject(name);
    }
    return o;
}

// The budget counts components, including those without fields. With 5 pending and a budget of 2,
// successive calls bring fieldsRead_ to 2, 4 and 5 and return false, false, true. With nothing
// pending it returns true at once.
bool ContentBuilder::ReadFields(size_t budget) {
    try {
        for (; fieldsRead_ < pending_.size() && budget > 0; ++fieldsRead_, --budget) {
            const Pending& p = pending_[fieldsRead_];
            ctx_.SetObject(p.objectName);
            ctx_.SetComponent(p.type->name);
            if (p.fields) TypeRegistry::ReadFields(*p.type, p.component, *p.fields, ctx_);
        }
    } catch (...) {
        Abort();
        throw;
    }
    return fieldsRead_ >= pending_.size();
}

void ContentBuilder::Finish() {
    ReadFields(pending_.size());
    // Unhidden before the first Awake, so an Awake that searches the scene can find the objects
    // built with it.
    for (SceneObject* o : created_) o->loading_ = false;
    for (const Pending& p : pending_) {
        p.component->awoken_ = true;
        p.component->Awake();
    }
    // A separate loop, so every Awake has run before the first activation. The state is checked
    // here because an Awake may have deactivated or destroyed an object; components on inactive
    // objects get Awake but are not activated.
    for (const Pending& p : pending_) {
        SceneObject& o = p.component->GetSceneObject();
        if (o.ActiveInHierarchy() && !o.IsDestroying()) p.component->SetActiveState(true);
    }
    pending_.clear();
    created_.clear();
    fieldsRead_ = 0;
}

void ContentBuilder::Abort() {
    // Nothing was awoken yet: the half-built objects go without callbacks.
    for (SceneObject* o : created_) scene_.Destroy(*o);
    scene_.FlushDestroyed();
    // Emptying the lists makes a second call find nothing to destroy. That happens when ReadFields
    // aborts and rethrows into Instantiate, which aborts too.
    pending_.clear();
    created_.clear();
    fieldsRead_ = 0;
}

Template::Template(nlohmann::json root, std::string file, AssetDatabase& assets)
    : root_(std::make_unique<const nlohmann::json>(std::move(root))), file_(std::move(file)), assets_(&assets) {}

Template::~Template() = default;

// Looked up on first use and then cached, with the same "Object" fallback that Create uses.
const std::string& Template::Name() const {
    if (name_.empty()) name_ = root_->value("name", std::string("Object"));
    return name_;
}

SceneObject& Template::Instantiate(Scene& scene, Transform* parent) const {
    // A new context for each call keeps the ids of one copy apart from those of the next, so "#id"
    // references stay within their own copy.
    ReadContext ctx(*assets_, file_);
    ContentBuilder builder(scene, ctx);
    try {
        SceneObject& root = builder.Create(*root_, parent);
        builder.Finish();
        return root;
    } catch (...) {
        builder.Abort();
        throw;
    }
}

int LoadSceneFile(Scene& scene, AssetDatabase& assets, const std::string& file) {
    SceneFileLoad load(scene, assets, file);
    load.Parse();
    // The largest possible budget makes each step do as much as it can; the loop runs until Step
    // reports the load complete.
    while (!load.Step(SIZE_MAX)) {
    }
    return load.SceneId();
}

}  // namespace engine
