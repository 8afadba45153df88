#pragma once
#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Component.h"

namespace engine {

class Mesh;
class Model;
class RenderList;

// Where the frame is seen from, for renderers that build camera-facing geometry.
struct ViewInfo {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    double time = 0;  // game time of the frame
};

// Something drawn. Holds the property overrides handed to it (a copy, as a
// block may be shared); the renderer draws its materials with them applied.
// Every renderer is listed from construction to destruction, so the render
// pass walks renderers without searching the scene.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    void SetPropertyBlock(const MaterialPropertyBlock& block) {
        block_ = block;
        hasBlock_ = true;
    }
    void ClearPropertyBlock() {
        block_.Clear();
        hasBlock_ = false;
    }
    bool HasPropertyBlock() const { return hasBlock_; }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }

    // Whether any camera saw the renderer in its last rendered frame. Written
    // by the camera's culling pass; true until a camera has decided, so code
    // that asks before any culling sees everything as visible.
    bool IsVisible() const { return visible_; }
    void SetIsVisible(bool visible) { visible_ = visible; }

    // World-space box for culling; false when the renderer has no extent
    // (it is then neither culled nor drawn).
    virtual bool WorldBounds(glm::vec3& min, glm::vec3& max) const;
    // Adds what this renderer draws to the frame's list (only for renderers
    // inside the view, and only when a device draws).
    virtual void Submit(RenderList&, const ViewInfo&) const {}

    // Every renderer in existence, in no particular order.
    static const std::vector<Renderer*>& All();

    // What a culling pass walks instead of every renderer: the live ones
    // (in the order of All) and those that stopped being live, or were made
    // idle, since the last pass, which still have to be marked unseen. The
    // pass calls this for each renderer of its scene and hears whether to
    // cull it (live) or drop it (marked unseen and taken off the list).
    template <class Fn>
    static void ForEachToCull(const void* scene, Fn&& cull);
    bool IsLive() const { return live_; }

protected:
    // The renderer's surface overrides for one part's material.
    void ApplyBlock(const glm::vec4& baseColor, const glm::vec4& baseEmission, bool tint, glm::vec4& color,
                    glm::vec4& emission, float& grayscale) const;

    void OnLiveChanged(bool live) override;

private:
    // The list in the order of All, what joined it since the last pass (to
    // be merged in), and the room the next list is written to.
    struct CullLists {
        std::vector<Renderer*> list, joined, next;
        bool sorted = true;  // false once a renderer's place in All moved
    };
    static CullLists& Cull();
    static void Join(Renderer& r);
    static void SortCullList();
    const void* SceneOf() const;

    MaterialPropertyBlock block_;
    bool hasBlock_ = false;
    bool visible_ = true;
    bool live_ = false;
    bool culled_ = false;  // on the cull list
    size_t registryIndex_ = 0;
};

template <class Fn>
void Renderer::ForEachToCull(const void* scene, Fn&& cull) {
    CullLists& c = Cull();
    if (!c.sorted) SortCullList();
    // The few that joined are sorted and merged in as the list is walked.
    if (c.joined.size() > 1)
        std::sort(c.joined.begin(), c.joined.end(),
                  [](const Renderer* a, const Renderer* b) { return a->registryIndex_ < b->registryIndex_; });
    c.next.clear();
    size_t i = 0, j = 0;
    while (i < c.list.size() || j < c.joined.size()) {
        const bool fromList =
            j == c.joined.size() || (i < c.list.size() && c.list[i]->registryIndex_ < c.joined[j]->registryIndex_);
        Renderer* r = fromList ? c.list[i++] : c.joined[j++];
        if (r->SceneOf() != scene) {
            c.next.push_back(r);
            continue;
        }
        if (!r->live_) {
            r->visible_ = false;
            r->culled_ = false;
            continue;
        }
        c.next.push_back(r);
        cull(*r);
    }
    c.joined.clear();
    c.list.swap(c.next);
}

// A renderer of a model (parts of built-in shapes) or of one mesh asset; with
// neither it draws a unit box. "color" is the surface of a mesh or unit box,
// which the "_Color" override replaces.
class MeshRenderer : public Renderer {
public:
    Model* model = nullptr;
    Mesh* mesh = nullptr;
    glm::vec4 color{1.0f};

    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    void Submit(RenderList& list, const ViewInfo& view) const override;

private:
    // The world box, kept until the transform (its change stamp) or what is
    // drawn changes: most of a level stands still, and culling asks every
    // frame. A model's or mesh's own box is set when the asset is built.
    mutable uint64_t boundsStamp_ = 0;
    mutable const Model* boundsModel_ = nullptr;
    mutable const Mesh* boundsMesh_ = nullptr;
    mutable glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

// The world box of a local box under a matrix.
void TransformBounds(const glm::mat4& m, const glm::vec3& localMin, const glm::vec3& localMax, glm::vec3& min,
                     glm::vec3& max);

}  // namespace engine
