/*
 * Draws one frame of a small 3D scene through the GL device and judges it by the pixels read back
 * and by the pipeline's statistics. Everything is placed first, one world frame draws it, and Read
 * then fetches the image that At samples. The road, disc and box samples come from projecting
 * world points through the same camera, so they follow the layout if the camera or the viewport
 * changes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <set>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/Model.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "support/EngineWorld.h"
#include "support/GLFrameFixture.h"

namespace {

using Tests::GLFrameTest;

TEST_F(GLFrameTest, AKnownSceneShowsSkyRoadAndABoxWhereTheCameraLooks) {
    Tests::EngineWorld world;
    engine::RenderPipeline pipeline(world.engine, *device_);
    pipeline.SetViewport(size_.x, size_.y);
    auto& camObject = world.Scene().CreateObject("camera");
    camObject.GetTransform().SetPosition({0, 3, -6});
    camObject.GetTransform().SetEulerAngles({15, 0, 0});
    auto* camera = camObject.AddComponent<engine::Camera>();
    camera->backgroundColor = {0.5f, 0.7f, 0.9f, 1};
    auto& road = world.Scene().CreateObject("road");
    // The road is 0.1 thick and centred at -0.05, so its top lies at y = 0 and it runs from z =
    // -10 to 90.
    road.GetTransform().SetPosition({0, -0.05f, 40});
    road.GetTransform().SetLocalScale({8, 0.1f, 100});
    road.AddComponent<engine::MeshRenderer>()->color = {0.3f, 0.3f, 0.32f, 1};
    auto& box = world.Scene().CreateObject("box");
    box.GetTransform().SetPosition({0, 1, 12});
    box.GetTransform().SetLocalScale({2, 2, 2});
    box.AddComponent<engine::MeshRenderer>()->color = {0.9f, 0.1f, 0.1f, 1};
    // A flat disc on the road: one-sided, so it only shows when faces wind the right way.
    engine::Model disc;
    disc.parts.resize(1);
    disc.parts[0].shape = "disc";
    disc.parts[0].size = {3, 1, 3};
    disc.parts[0].color = {0.1f, 0.9f, 0.2f, 1};
    // This model is built by hand, so OnLoaded is called here, after the parts are filled in and
    // before a renderer uses them.
    disc.OnLoaded();
    auto& marker = world.Scene().CreateObject("marker");
    // Lifted 0.02 so the disc does not share the depth of the road's top.
    marker.GetTransform().SetPosition({0, 0.02f, 5});
    marker.AddComponent<engine::MeshRenderer>()->model = &disc;
    // A hundred small boxes of one mesh off to the side: instanced, not a call each.
    for (int i = 0; i < 100; ++i) {
        auto& b = world.Scene().CreateObject("small");
        b.GetTransform().SetPosition({-3.0f + 0.06f * i, 0.1f, 20.0f + i * 0.3f});
        b.GetTransform().SetLocalScale({0.05f, 0.2f, 0.05f});
        b.AddComponent<engine::MeshRenderer>()->color = {0.2f, 0.8f, 0.2f, 1};
    }
    world.Frames(1);
    Read();

    const Pixel sky = At(width_ / 2, 2);
    // The background is 0.5, 0.7, 0.9 and reaches the screen unshaded: 0.5 x 255 = 127.5, about
    // 128.
    EXPECT_NEAR(sky.r, 128, 3);
    EXPECT_NEAR(sky.g, 179, 3);
    EXPECT_NEAR(sky.b, 230, 3);
    // A bare patch of road: the disc, 3 across and centred at z = 5, starts only at z = 3.5.
    const glm::ivec2 roadPixel = Project(*camera, {0, 0, 1});
    ASSERT_GE(roadPixel.y, 0);
    ASSERT_LT(roadPixel.y, height_);
    const Pixel r = At(roadPixel.x, roadPixel.y);
    EXPECT_LT(std::abs(r.r - r.b), 20) << r.r << " " << r.g << " " << r.b;  // grey
    EXPECT_GT(r.r, 40);
    EXPECT_LT(r.r, 140);
    const glm::ivec2 discPixel = Project(*camera, {0, 0.02f, 5});
    const Pixel d = At(discPixel.x, discPixel.y);
    EXPECT_GT(d.g, 2 * d.r) << d.r << " " << d.g << " " << d.b;  // green, seen from above
    // The box is 2 deep around z = 12, so z = 11 is the middle of its near face.
    const glm::ivec2 boxPixel = Project(*camera, {0, 1, 11});
    const Pixel b = At(boxPixel.x, boxPixel.y);
    EXPECT_GT(b.r, 2 * b.g) << b.r << " " << b.g << " " << b.b;  // red
    EXPECT_GT(b.r, 100);

    const auto& stats = pipeline.Stats();
    EXPECT_GE(stats.visibleRenderers, 100);
    // The road, the red box and the hundred small ones share one instanced call; the disc's mesh
    // needs the second.
    EXPECT_EQ(stats.drawCalls, 2);  // every box is the one unit box mesh, and the disc
}

}  // namespace
