#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"
#include "engine/scene/Transform.h"
#include "support/EngineWorld.h"

namespace {

// Keeps the draw list of the last frame.
class KeepingDevice final : public engine::RenderDevice {
public:
    bool Draws() const override { return true; }
    void DrawFrame(const engine::FrameSetup&, const engine::RenderList& list, engine::RenderStats&) override {
        blended = list.Blended();
    }
    std::vector<engine::BlendVertex> blended;
};

TEST(ParticleDrawing, LiveParticlesAreCameraFacingQuadsInWorldOrLocalSpaceAndDecideVisibility) {
    Tests::EngineWorld world;
    KeepingDevice device;
    engine::RenderPipeline pipeline(world.engine, device);
    world.Scene().CreateObject("camera").AddComponent<engine::Camera>();  // at the origin, looking down +z

    auto& o = world.Scene().CreateObject("sparks");
    o.GetTransform().SetPosition({0, 0, 20});
    auto* ps = o.AddComponent<engine::ParticleSystem>();
    ps->playOnEnable = false;
    ps->startSpeed = engine::ParticleRange(0.0f);
    ps->startSize = engine::ParticleRange(0.5f);
    ps->startLifetime = engine::ParticleRange(10.0f);
    ps->rateOverTime = 0;
    ps->simulateInWorldSpace = true;
    world.Frames(1);
    EXPECT_FALSE(ps->IsVisible());  // nothing alive, nothing seen
    EXPECT_TRUE(device.blended.empty());

    ps->Emit(5);
    world.Frames(1);
    ASSERT_EQ(ps->ParticleCount(), 5);
    EXPECT_TRUE(ps->IsVisible());
    ASSERT_EQ(device.blended.size(), 5u * 6);
    for (const auto& v : device.blended) {
        EXPECT_EQ(v.mode, static_cast<float>(engine::BlendMode::SoftDisc));
        EXPECT_NEAR(v.position.z, 20.0f, 1e-3f);  // facing the camera: flat in the view plane
    }
    // In world space particles stay where they were emitted when the object moves away.
    o.GetTransform().SetPosition({0, 0, -20});  // behind the camera
    world.Frames(1);
    EXPECT_TRUE(ps->IsVisible());
    EXPECT_EQ(device.blended.size(), 5u * 6);
    // Relative to the object they go with it.
    ps->Clear();
    ps->simulateInWorldSpace = false;
    o.GetTransform().SetPosition({0, 0, 20});
    ps->Emit(3);
    world.Frames(1);
    EXPECT_EQ(device.blended.size(), 3u * 6);
    o.GetTransform().SetPosition({0, 0, -20});
    world.Frames(1);
    EXPECT_FALSE(ps->IsVisible());
    EXPECT_TRUE(device.blended.empty());
    o.GetTransform().SetPosition({0, 0, 20});
    ps->Stop(true);
    world.Frames(1);
    EXPECT_FALSE(ps->IsVisible());
}

}  // namespace
