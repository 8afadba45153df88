/*
 * Keeps the global list of renderers and the smaller cull list that the render pass walks, and
 * turns mesh renderers into instances. Construction enters a renderer in both lists; going live
 * puts it back on the cull list, and a later pass drops it once it is idle. Order on the cull list
 * follows registryIndex_, so whatever changes that index must also clear the sorted flag. For
 * drawing, MeshRenderer supplies a cached world box and then one instance per model part, or a
 * single one for a mesh or unit box.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/RenderList.h"
#include "engine/render/ShaderProperty.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<MeshRenderer>("MeshRenderer")
                     .Field("model", &MeshRenderer::model)
                     .Field("mesh", &MeshRenderer::mesh)
                     .Field("color", &MeshRenderer::color));

namespace {
std::vector<Renderer*>& Registry() {
    // Room for every renderer of a warm game, so the rare object made during
    // a run (a distance marker) does not grow the list.
    static std::vector<Renderer*> all = [] {
        std::vector<Renderer*> v;
        v.reserve(8192);
        return v;
    }();
    return all;
}

struct PropertyIds {
    int color = ShaderProperty::PropertyToID("_Color");
    int emissionColor = ShaderProperty::PropertyToID("_EmissionColor");
    int emissionOn = ShaderProperty::PropertyToID("_EmissionLM");
    int grayscale = ShaderProperty::PropertyToID("_GrayscaleAmount");
};
// Resolved on first use, so that ApplyBlock, which runs for each part drawn, passes ready ids
// instead of looking up names.
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}
}  // namespace

Renderer::Renderer() {
    auto& all = Registry();
    // Remembers its own slot, which lets the destructor remove it without searching the registry.
    registryIndex_ = all.size();
    all.push_back(this);
    // Made idle or not yet live: the next culling pass marks it unseen.
    Join(*this);
}

Renderer::~Renderer() {
    // The scratch list next is not searched, as it is cleared before each pass. A renderer must
    // therefore not be destroyed from inside the cull callback, where next is being filled.
    if (culled_) {
        CullLists& c = Cull();
        for (std::vector<Renderer*>* v : {&c.list, &c.joined})
            if (auto it = std::find(v->begin(), v->end(), this); it != v->end()) v->erase(it);
    }
    auto& all = Registry();
    // The last entry fills the gap and so changes place: removing B from A B C D leaves A D C,
    // with D's index going from 3 to 1. Removing the last entry itself moves nothing, and the cull
    // list stays sorted.
    if (all[registryIndex_] != all.back()) Cull().sorted = false;
    all[registryIndex_] = all.back();
    all[registryIndex_]->registryIndex_ = registryIndex_;
    all.pop_back();
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

Renderer::CullLists& Renderer::Cull() {
    // Room for every renderer of a warm game, as the registry has.
    static CullLists lists = [] {
        CullLists l;
        l.list.reserve(8192);
        l.joined.reserve(8192);
        l.next.reserve(8192);
        return l;
    }();
    return lists;
}

void Renderer::Join(Renderer& r) {
    Cull().joined.push_back(&r);
    r.culled_ = true;
}

void Renderer::OnLiveChanged(bool live) {
    live_ = live;
    // Going idle leaves the renderer listed until a pass marks it unseen. If it turns live again
    // before that, culled_ is still set and keeps it from being listed, and drawn, twice.
    if (live && !culled_) Join(*this);
}

// The pass walks the list in the order of All, as it walked All itself, so
// what is drawn is submitted in the same order however objects come and go.
// Only a renderer destroyed out of the middle of All moves another's place.
void Renderer::SortCullList() {
    auto& list = Cull().list;
    std::sort(list.begin(), list.end(),
              [](const Renderer* a, const Renderer* b) { return a->registryIndex_ < b->registryIndex_; });
    Cull().sorted = true;
}

const void* Renderer::SceneOf() const {
    const SceneObject* owner = HasOwner() ? &GetSceneObject() : nullptr;
    // Null without an owner; such a renderer matches no real scene and simply stays on the cull
    // list.
    return owner ? &owner->GetScene() : nullptr;
}

bool Renderer::WorldBounds(glm::vec3&, glm::vec3&) const { return false; }

void Renderer::ApplyBlock(const glm::vec4& baseColor, const glm::vec4& baseEmission, bool tint, glm::vec4& color,
                          glm::vec4& emission, float& grayscale) const {
    color = baseColor;
    emission = baseEmission;
    grayscale = 0;
    if (!hasBlock_ || block_.IsEmpty()) return;
    const PropertyIds& ids = Ids();
    // Read before the tint test, so grayscale also reaches parts that refuse colour overrides.
    block_.GetFloat(ids.grayscale, grayscale);
    if (!tint) return;
    glm::vec4 c;
    // The override replaces rgb but multiplies alpha: a base alpha of 0.5 with an override of 0.5
    // gives 0.25.
    if (block_.GetColor(ids.color, c)) color = glm::vec4(glm::vec3(c), baseColor.a * c.a);
    float on = 0;
    // An explicit switch decides first: off clears even the material's own emission, on takes the
    // override colour if there is one. With no switch set, an emission colour is enough by itself.
    if (block_.GetFloat(ids.emissionOn, on)) {
        if (on > 0.5f) {
            if (block_.GetColor(ids.emissionColor, c)) emission = glm::vec4(glm::vec3(c), 1.0f);
        } else {
            emission = glm::vec4(0.0f);
        }
    } else if (block_.GetColor(ids.emissionColor, c)) {
        emission = glm::vec4(glm::vec3(c), 1.0f);
    }
}

void TransformBounds(const glm::mat4& m, const glm::vec3& lo, const glm::vec3& hi, glm::vec3& min, glm::vec3& max) {
    // Centre and half extent through the absolute matrix: exact for boxes.
    const glm::vec3 c = 0.5f * (lo + hi), e = 0.5f * (hi - lo);
    const glm::vec3 wc = glm::vec3(m * glm::vec4(c, 1.0f));
    glm::vec3 we(0.0f);
    // Each matrix column adds its absolute reach. A unit box turned 45 degrees about y gets an x
    // half extent of 0.5 * 0.707 + 0.5 * 0.707 = 0.707.
    for (int col = 0; col < 3; ++col) we += glm::abs(glm::vec3(m[col])) * e[col];
    min = wc - we;
    max = wc + we;
}

bool MeshRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    if (model && model->parts.empty()) return false;
    const uint64_t stamp = GetTransform().ChangeStamp();
    // Model and mesh are compared by address, so a change inside the same asset does not refresh
    // the box.
    if (stamp != boundsStamp_ || model != boundsModel_ || mesh != boundsMesh_) {
        const glm::mat4& m = GetTransform().LocalToWorld();
        if (model) TransformBounds(m, model->BoundsMin(), model->BoundsMax(), boundsMin_, boundsMax_);
        else if (mesh) TransformBounds(m, mesh->BoundsMin(), mesh->BoundsMax(), boundsMin_, boundsMax_);
        else TransformBounds(m, glm::vec3(-0.5f), glm::vec3(0.5f), boundsMin_, boundsMax_);
        boundsStamp_ = stamp;
        boundsModel_ = model;
        boundsMesh_ = mesh;
    }
    min = boundsMin_;
    max = boundsMax_;
    return true;
}

void MeshRenderer::Submit(RenderList& list, const ViewInfo&) const {
    const glm::mat4& world = GetTransform().LocalToWorld();
    InstanceData d;
    // Model first, then mesh, then unit box: the same precedence as in WorldBounds, or culling
    // would test a different shape from the one drawn.
    if (!model) {
        ApplyBlock(color, glm::vec4(0.0f), true, d.color, d.emission, d.params.x);
        d.model = world;
        if (mesh) list.InstancesOf(*mesh).push_back(d);
        else list.InstancesOf(Shape::Box).push_back(d);
        return;
    }
    for (const ModelPart& p : model->parts) {
        ApplyBlock(p.material.color, p.material.emission, p.material.tint, d.color, d.emission, d.params.x);
        // The part's local matrix applies first, placing it within the model, then the object's
        // world matrix.
        d.model = world * p.local;
        list.InstancesOf(p.kind).push_back(d);
    }
}

}  // namespace engine
