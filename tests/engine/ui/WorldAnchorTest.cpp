// A widget over a point in the world follows it through the camera and
// waits at the screen's edge when the point leaves the view.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldAnchor.h"
#include "tests/engine/ui/UiWorld.h"

namespace {

TEST(WorldAnchor, FollowsItsPointThroughTheCameraAndStaysInsideTheEdges) {
    Tests::UiWorld ui({540, 960});
    auto& cam = ui.world.Scene().CreateObject("camera");
    auto* camera = cam.AddComponent<engine::Camera>();
    auto& car = ui.world.Scene().CreateObject("car");
    auto* r = ui.Rect("marker", {0, 0}, {0, 0}, {100, 60});
    r->GetSceneObject().AddComponent<engine::Image>();
    auto* anchor = r->GetSceneObject().AddComponent<engine::WorldAnchor>();
    anchor->target = &car.GetTransform();
    anchor->worldPoint = {0, 1, 0};  // above the car

    const float aspect = 540.0f / 960;
    auto Expected = [&](glm::vec3 world) {
        const glm::vec4 clip = camera->ViewProjection(aspect) * glm::vec4(world, 1);
        return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(1080, 1920);
    };
    const struct {
        const char* what;
        glm::vec3 car;
        bool onScreen;
        glm::vec2 centre;  // canvas units; negative: take it from the projection
    } cases[] = {
        {"ahead", {0, 0, 20}, true, {-1, -1}},
        {"ahead and left", {-3, -2, 15}, true, {-1, -1}},
        {"far to the right", {400, 0, 20}, false, {1080 - 20 - 50, -1}},
        {"far below", {0, -400, 20}, false, {-1, 20 + 30}},
    };
    for (const auto& c : cases) {
        car.GetTransform().SetPosition(c.car);
        ui.Layout();
        EXPECT_EQ(anchor->OnScreen(), c.onScreen) << c.what;
        const glm::vec2 want = Expected(c.car + glm::vec3(0, 1, 0));
        const glm::vec2 centre = r->CanvasRect().Center();
        EXPECT_NEAR(centre.x, c.centre.x >= 0 ? c.centre.x : want.x, 0.05f) << c.what;
        EXPECT_NEAR(centre.y, c.centre.y >= 0 ? c.centre.y : want.y, 0.05f) << c.what;
    }
    // Behind the camera and to its left: the widget waits on the left edge, not mirrored to the right.
    car.GetTransform().SetPosition({-10, 0, -5});
    ui.Layout();
    EXPECT_FALSE(anchor->OnScreen());
    EXPECT_NEAR(r->CanvasRect().min.x, 20, 0.05f);
    EXPECT_GE(r->CanvasRect().min.y, 20 - 0.05f);
    EXPECT_LE(r->CanvasRect().Max().y, 1900 + 0.05f);
}

}  // namespace
