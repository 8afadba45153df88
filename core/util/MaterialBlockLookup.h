#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace Utility {

// One property block per renderer, changed during the frame and handed to
// the renderer once at the next tick; and one shared block per plain colour.
// Renderers are tinted this way so cars and road segments share materials.
class MaterialBlockLookup {
public:
    static void SetFloat(engine::Renderer* renderer, int shaderConst, float value);
    static void SetColor(engine::Renderer* renderer, int shaderConst, const glm::vec4& color);
    static void SetFloat(const std::vector<engine::Renderer*>& renderers, int shaderConst, float value);
    static void SetColor(const std::vector<engine::Renderer*>& renderers, int shaderConst, const glm::vec4& color);
    // Removes the overrides at once; the renderer's block is kept, so later
    // changes start from what was set before.
    static void ResetBlock(const std::vector<engine::Renderer*>& renderers);
    // Removes the overrides and forgets them, so later changes start from the
    // material alone (a tint meant for one use does not come back with them).
    static void ClearBlock(const std::vector<engine::Renderer*>& renderers);
    static const engine::MaterialPropertyBlock& GetSharedColorBlock(const glm::vec4& color);
    // Makes the renderers' blocks now (at creation), so that their first
    // change during a run allocates nothing.
    static void Prepare(const std::vector<engine::Renderer*>& renderers);

    // The id of "_Color".
    static int Color();

    // Starts the per-frame tick on the engine's per-frame phase.
    static void Init(engine::Engine& engine);
    static void Tick();
    // Blocks waiting for the next tick (tests, reports).
    static size_t QueuedCount();
    static void ResetForTests();
};

}  // namespace Utility
