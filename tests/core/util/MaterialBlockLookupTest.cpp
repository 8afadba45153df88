/*
 * Checks that colour and float overrides are collected per renderer and handed over at the next
 * tick, not at the moment they are set. Values set earlier stay in the stored block, even after
 * the renderer's override has been reset, and go out again with the next change. A separate store
 * hands out one shared block for each colour.
 */
#include <gtest/gtest.h>

#include "core/util/MaterialBlockLookup.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "support/TestWorld.h"

namespace {

using Utility::MaterialBlockLookup;

// Init runs before each test because each one has its own world, and the lookup has to be tied to
// the engine that will tick.
class MaterialBlockLookupTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    void SetUp() override {
        MaterialBlockLookup::Init(world.engine);
    }
    engine::Renderer* MakeRenderer() { return world.Scene().CreateObject("r").AddComponent<engine::MeshRenderer>(); }
};

TEST_F(MaterialBlockLookupTest, ChangesReachTheRendererOnceAtTheNextTick) {
    engine::Renderer* r = MakeRenderer();
    const int emission = engine::ShaderProperty::PropertyToID("_EmissionLM");
    MaterialBlockLookup::SetColor(r, MaterialBlockLookup::Color(), {1, 0, 0, 1});
    MaterialBlockLookup::SetColor(r, MaterialBlockLookup::Color(), {0, 1, 0, 1});
    MaterialBlockLookup::SetFloat(r, emission, 0.5f);
    EXPECT_FALSE(r->HasPropertyBlock());
    // Three changes were made, but the queue counts renderers, so it holds one entry.
    EXPECT_EQ(MaterialBlockLookup::QueuedCount(), 1u);
    world.Frames(1);
    glm::vec4 c;
    ASSERT_TRUE(r->PropertyBlock().GetColor(MaterialBlockLookup::Color(), c));
    // The second colour replaced the first while both were waiting, so only green arrives.
    EXPECT_EQ(c, glm::vec4(0, 1, 0, 1));
    float f = 0;
    EXPECT_TRUE(r->PropertyBlock().GetFloat(emission, f));
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(MaterialBlockLookup::QueuedCount(), 0u);
}

TEST_F(MaterialBlockLookupTest, ResetDropsTheOverrideButKeepsTheBlockForLaterChanges) {
    engine::Renderer* r = MakeRenderer();
    const int grey = engine::ShaderProperty::PropertyToID("_GrayscaleAmount");
    MaterialBlockLookup::SetFloat(r, grey, 1);
    world.Frames(1);
    MaterialBlockLookup::ResetBlock({r});
    // The reset reaches the renderer at once, without waiting for a tick.
    EXPECT_FALSE(r->HasPropertyBlock());
    MaterialBlockLookup::SetColor(r, MaterialBlockLookup::Color(), {1, 1, 1, 1});
    world.Frames(1);
    // Only the colour was set after the reset, yet the grey value returns with it, because the
    // stored block kept it.
    EXPECT_TRUE(r->PropertyBlock().HasProperty(grey));
}

TEST_F(MaterialBlockLookupTest, ARendererDestroyedBeforeTheTickIsSkipped) {
    engine::Renderer* r = MakeRenderer();
    MaterialBlockLookup::SetColor(r, MaterialBlockLookup::Color(), {1, 0, 0, 1});
    // The renderer is gone while its change is still queued. The tick has to detect this and still
    // empty the queue.
    world.Scene().DestroyImmediate(r->GetSceneObject());
    world.Frames(1);  // must neither crash nor touch the dead renderer
    EXPECT_EQ(MaterialBlockLookup::QueuedCount(), 0u);
}

TEST_F(MaterialBlockLookupTest, OneSharedBlockPerColour) {
    const auto& a = MaterialBlockLookup::GetSharedColorBlock({0.2f, 0.2f, 0.2f, 1});
    const auto& b = MaterialBlockLookup::GetSharedColorBlock({0.2f, 0.2f, 0.2f, 1});
    const auto& c = MaterialBlockLookup::GetSharedColorBlock({0.3f, 0.2f, 0.2f, 1});
    // Addresses are compared, not contents: equal colours must share one block, and a difference
    // in a single channel is enough for another.
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    glm::vec4 col;
    // The first reference is read after another block was added, so adding blocks must not move
    // existing ones.
    EXPECT_TRUE(a.GetColor(MaterialBlockLookup::Color(), col));
    EXPECT_EQ(col, glm::vec4(0.2f, 0.2f, 0.2f, 1));
}

}  // namespace
