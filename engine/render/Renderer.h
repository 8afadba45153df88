#pragma once
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Component.h"

namespace engine {

// Something drawn. Holds the property overrides handed to it (a copy, as a
// block may be shared); the renderer draws its materials with them applied.
class Renderer : public Component {
public:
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

private:
    MaterialPropertyBlock block_;
    bool hasBlock_ = false;
    bool visible_ = true;
};

// A renderer of one mesh; the mesh and materials come with the renderer.
class MeshRenderer : public Renderer {};

}  // namespace engine
