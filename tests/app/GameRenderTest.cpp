// The renderer inside the real game: every model of the game's content loads,
// and the headless game culls, batches and draws without allocating.
#include <gtest/gtest.h>

#include <vector>

#include "app/Game.h"
#include "engine/content/Template.h"
#include "engine/render/Model.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "player/Player.h"
#include "support/AllocationCounter.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace {

TEST(ModelContent, EveryModelOfTheGameLoadsAndEveryTemplateRendererHasOne) {
    Tests::TestWorld world;
    for (const char* path : {"cars/templates/Sedan", "cars/templates/Bus", "player/Player", "road/segments/SegmentBarriers", "road/segments/SegmentNarrowing",
                             "obstacles/templates/Cone", "obstacles/templates/SteelBarrier"}) {
        auto& tpl = world.engine.Assets().Load<engine::Template>(path);
        auto& o = world.Scene().Instantiate(tpl);
        std::vector<engine::MeshRenderer*> renderers;
        o.GetComponentsInChildren(renderers, true);
        // A template without renderers has to fail here, because the loop below would run zero
        // times and pass.
        ASSERT_FALSE(renderers.empty()) << path;
        for (auto* r : renderers) {
            ASSERT_NE(r->model, nullptr) << path << ": " << r->Name();
            EXPECT_FALSE(r->model->parts.empty()) << path << ": " << r->Name();
        }
    }
}

TEST(GameRender, TheHeadlessGameSeesTheCharacterAndCullsTrafficOutOfView) {
    App::Options o = Tests::BotOptions("render-visibility", 5);
    App::Game game(o);
    game.Load();
    game.RunFrames(400);
    const auto& stats = game.Render().Stats();
    // Equal to the frames run: the headless game makes one render pass per frame.
    EXPECT_EQ(stats.frames, 400);
    EXPECT_GT(stats.visibleRenderers, 10);
    // The two bounds work together: the upper one alone would also pass if culling hid everything,
    // and this one alone if it hid nothing.
    EXPECT_LT(stats.visibleRenderers, stats.renderers);  // pooled and far objects are culled
    auto* player = game.GetEngine().GetScene().FindObjectOfType<PlayerControl::Player>();
    ASSERT_NE(player, nullptr);
    auto* figure = player->GetTransform().Find("Figure");
    ASSERT_NE(figure, nullptr);
    std::vector<engine::MeshRenderer*> parts;
    figure->GetSceneObject().GetComponentsInChildren(parts);
    // Three single parts and three pairs make 3 + 3 * 2 = 9. The count also guards the loop below,
    // which would pass on an empty list.
    ASSERT_EQ(parts.size(), 9u) << "hips, torso, head, two arms, two thighs, two shins";
    for (auto* part : parts) EXPECT_TRUE(part->IsVisible()) << part->Name();
}

// A device that draws nothing but takes the draw lists, so the whole pass
// (culling, batching, submission) runs as in a window.
class ListTakingDevice final : public engine::RenderDevice {
public:
    bool Draws() const override { return true; }
    void DrawFrame(const engine::FrameSetup& frame, const engine::RenderList& list, engine::RenderStats&) override {
        ++frames;
        hadCamera = frame.hasCamera;
        // Overwritten at each pass, as is hadCamera, so after a run both describe the last frame,
        // while frames adds up.
        instances = list.InstanceCount();
    }
    int frames = 0, instances = 0;
    bool hadCamera = false;
};

TEST(GameRender, AFullRenderPassOfTheRunningGameAllocatesNothingOnceWarm) {
    App::Options o = Tests::BotOptions("render-allocations", 2);
    App::Game game(o);
    ListTakingDevice device;
    game.UseRenderDevice(&device);
    game.Load();
    game.RunFrames(300);
    EXPECT_EQ(device.frames, 300);
    EXPECT_TRUE(device.hadCamera);
    EXPECT_GT(device.instances, 100);
    // Counting starts after 300 frames, which gives buffers time to grow to the scene's size. The
    // loop calls the render pass directly instead of RunFrame, so allocations of the game's own
    // update stay out of the count.
    Tests::AllocationCounter allocations;
    for (int i = 0; i < 20; ++i) game.Render().Render();
    EXPECT_EQ(allocations.Count(), 0);
    // The device is declared after the game and so destroyed before it; detaching it here keeps
    // the game from holding a dangling pointer while it shuts down.
    game.UseRenderDevice(nullptr);
}

}  // namespace
