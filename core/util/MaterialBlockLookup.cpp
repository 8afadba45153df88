/*
 * Collects shader overrides per renderer and hands them over in batches. A setter finds or makes
 * the renderer's block, changes it and queues it; Tick passes each queued block to its renderer
 * and empties the queue. However many values change between two ticks, a renderer gets its block
 * once. Shared colour blocks are separate from this path and are never queued.
 */
#include "core/util/MaterialBlockLookup.h"

#include <memory>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"

namespace Utility {
namespace {

struct RendererBlock {
    engine::MaterialPropertyBlock block;
    // Shows whether the renderer this block was made for still exists; the map key is a bare
    // address and cannot tell.
    engine::Ref<engine::Renderer> renderer;
    // True while the block is in the insert queue, which keeps it from being added twice.
    bool queued = false;
};

struct State {
    std::vector<std::pair<glm::vec4, std::unique_ptr<engine::MaterialPropertyBlock>>> sharedColors;
    std::unordered_map<engine::Renderer*, std::unique_ptr<RendererBlock>> lookup;
    // Points at blocks owned by the map. They are held by unique_ptr, so a rehash does not move
    // them and these pointers stay valid.
    std::vector<RendererBlock*> insertQueue;
    State() {
        lookup.reserve(2048);
        insertQueue.reserve(512);
    }
};

State& S() {
    static State s;
    return s;
}

RendererBlock& BlockOf(engine::Renderer* r) {
    // A first request inserts an empty pointer, which the next branch fills.
    auto& slot = S().lookup[r];
    if (!slot) {
        slot = std::make_unique<RendererBlock>();
        slot->renderer = r;
    } else if (slot->renderer.Get() != r) {
        // A new renderer at the address of a destroyed one starts afresh; the
        // block is reset in place because the insert queue may still hold it.
        slot->block.Clear();
        slot->renderer = r;
    }
    return *slot;
}

void Queue(RendererBlock& b) {
    if (b.queued) return;
    b.queued = true;
    S().insertQueue.push_back(&b);
}

}  // namespace

int MaterialBlockLookup::Color() {
    static const int id = engine::ShaderProperty::PropertyToID("_Color");
    return id;
}

void MaterialBlockLookup::SetFloat(engine::Renderer* renderer, int shaderConst, float value) {
    if (!renderer) return;
    RendererBlock& b = BlockOf(renderer);
    b.block.SetFloat(shaderConst, value);
    Queue(b);
}

void MaterialBlockLookup::SetColor(engine::Renderer* renderer, int shaderConst, const glm::vec4& color) {
    if (!renderer) return;
    RendererBlock& b = BlockOf(renderer);
    b.block.SetColor(shaderConst, color);
    Queue(b);
}

void MaterialBlockLookup::SetFloat(const std::vector<engine::Renderer*>& renderers, int shaderConst, float value) {
    for (engine::Renderer* r : renderers) SetFloat(r, shaderConst, value);
}

void MaterialBlockLookup::SetColor(const std::vector<engine::Renderer*>& renderers, int shaderConst,
                                   const glm::vec4& color) {
    for (engine::Renderer* r : renderers) SetColor(r, shaderConst, color);
}

// Makes the blocks without queuing them, so the renderers are not touched.
void MaterialBlockLookup::Prepare(const std::vector<engine::Renderer*>& renderers) {
    for (engine::Renderer* r : renderers)
        if (r) BlockOf(r);
}

void MaterialBlockLookup::ResetBlock(const std::vector<engine::Renderer*>& renderers) {
    for (engine::Renderer* r : renderers)
        if (r) r->ClearPropertyBlock();
}

void MaterialBlockLookup::ClearBlock(const std::vector<engine::Renderer*>& renderers) {
    for (engine::Renderer* r : renderers) {
        if (!r) continue;
        // The stored block is emptied as well; if it is still queued, the next tick hands over an
        // empty block instead of the old values.
        BlockOf(r).block.Clear();
        r->ClearPropertyBlock();
    }
}

const engine::MaterialPropertyBlock& MaterialBlockLookup::GetSharedColorBlock(const glm::vec4& color) {
    // A linear search with exact comparison: colours that differ in the slightest get separate
    // blocks.
    for (auto& [c, block] : S().sharedColors)
        if (c == color) return *block;
    auto block = std::make_unique<engine::MaterialPropertyBlock>();
    block->SetColor(Color(), color);
    S().sharedColors.emplace_back(color, std::move(block));
    // The block sits on the heap, so the returned reference survives growth of the vector.
    return *S().sharedColors.back().second;
}

void MaterialBlockLookup::Tick() {
    auto& queue = S().insertQueue;
    for (RendererBlock* b : queue) {
        // Reset before the queue is emptied, so that the next change can queue the block again.
        b->queued = false;
        if (engine::Renderer* r = b->renderer.Get()) r->SetPropertyBlock(b->block);
        else b->block.Clear();  // the renderer is gone
    }
    queue.clear();
}

size_t MaterialBlockLookup::QueuedCount() { return S().insertQueue.size(); }

void MaterialBlockLookup::Init(engine::Engine& engine) {
    engine.Loop().AddHook(engine::Phase::Update, [](void*) { Tick(); }, nullptr);
}

// The queue goes first because it points into the blocks the map owns. Shared colour blocks are
// kept.
void MaterialBlockLookup::ResetForTests() {
    S().insertQueue.clear();
    S().lookup.clear();
}

}  // namespace Utility
