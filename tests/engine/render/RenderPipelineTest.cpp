/*
 * Checks which renderers are seen and what they hand over for drawing, without a graphics context.
 * The visibility tests place objects in a scene, run whole frames through a pipeline on the null
 * device, then read IsVisible and the pipeline's statistics, so a change to the scene must be
 * followed by a frame before it is checked. The submission tests bypass the pipeline: they call
 * Submit by hand and examine the instances or blended vertices that land in a RenderList. Trails
 * need both, since frames record their points and Submit turns those into vertices.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/Template.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Transform.h"
#include "support/AllocationCounter.h"
#include "support/EngineWorld.h"

namespace {

// A camera at the origin looking down +z, and renderers placed around it.
struct ViewWorld {
    Tests::EngineWorld world;
    engine::NullRenderDevice device;
    // Built from the world's engine and the device, so it must be declared after both; members are
    // destroyed in reverse order, which takes the pipeline down before what it was given.
    engine::RenderPipeline pipeline{world.engine, device};
    engine::Camera* camera;

    ViewWorld() {
        camera = world.Scene().CreateObject("camera").AddComponent<engine::Camera>();
        camera->farClipPlane = 100;
        // Portrait, with an aspect of 540 / 960 = 0.5625. With the camera's 60 degree vertical
        // field, the view at depth 10 reaches tan(30) * 10 = 5.77 up and down but just 5.77 *
        // 0.5625 = 3.25 to each side; the positions in the tests below rely on these numbers.
        pipeline.SetViewport(540, 960);
    }
    // Sets neither mesh nor model, so the renderer is culled as a unit box around p. At x = 3.3 it
    // spans 2.8 to 3.8 and so crosses the side plane at 3.25, although its centre lies outside the
    // view.
    engine::MeshRenderer* BoxAt(glm::vec3 p) {
        auto& o = world.Scene().CreateObject("box");
        o.GetTransform().SetPosition(p);
        return o.AddComponent<engine::MeshRenderer>();
    }
};

TEST(RenderVisibility, TheNullDeviceDecidesFromTheCamerasViewVolume) {
    ViewWorld v;
    struct Case {
        const char* what;
        glm::vec3 position;
        bool visible;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true},
        {"behind the camera", {0, 0, -10}, false},
        {"beyond the far plane", {0, 0, 150}, false},
        {"far to the side (portrait view is narrow)", {20, 0, 10}, false},
        {"straddling the side plane", {3.3f, 0, 10}, true},
        {"high above the vertical field", {0, 40, 10}, false},
    };
    std::vector<engine::MeshRenderer*> renderers;
    for (const Case& c : cases) renderers.push_back(v.BoxAt(c.position));
    // Stands exactly where the first visible case stands, so nothing but its disabled state can
    // make it unseen.
    auto* disabled = v.BoxAt({0, 0, 10});
    disabled->SetEnabled(false);
    v.world.Frames(1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(renderers[i]->IsVisible(), cases[i].visible) << cases[i].what;
    EXPECT_FALSE(disabled->IsVisible());
    // The two are the box straight ahead and the one straddling the side plane.
    EXPECT_EQ(v.pipeline.Stats().visibleRenderers, 2);
    EXPECT_EQ(v.pipeline.Stats().drawCalls, 0);  // the null device draws nothing

    // Turning the camera round swaps what it sees.
    v.camera->GetTransform().SetEulerAngles({0, 180, 0});
    // Visibility is decided during a frame, so the turn shows in IsVisible after this one has run.
    v.world.Frames(1);
    EXPECT_FALSE(renderers[0]->IsVisible());
    EXPECT_TRUE(renderers[1]->IsVisible());
}

// The culling pass visits live renderers only: one that goes idle reads as
// it was seen until the next frame marks it unseen, one made idle reads as
// seen until a frame has decided, and one that comes back is culled again.
TEST(RenderVisibility, WhatGoesIdleIsUnseenFromTheNextFrameAndWhatComesBackIsCulledAgain) {
    ViewWorld v;
    auto* box = v.BoxAt({0, 0, 10});
    auto& idle = v.world.Scene().CreateObject("idle");
    // Made inactive before the renderer is added, so that renderer has never been live when the
    // first frame runs.
    idle.SetActive(false);
    idle.GetTransform().SetPosition({0, 0, 10});
    auto* pooled = idle.AddComponent<engine::MeshRenderer>();
    auto* gone = v.BoxAt({0, 0, 10});
    EXPECT_TRUE(pooled->IsVisible()) << "no frame has decided yet";
    // Goes idle and is destroyed before any frame has visited it; the pointer must not be used
    // after the next line.
    gone->GetSceneObject().SetActive(false);
    v.world.Scene().DestroyImmediate(gone->GetSceneObject());
    v.world.Frames(1);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_FALSE(pooled->IsVisible());
    EXPECT_EQ(v.pipeline.Stats().renderers, 1) << "only live renderers count";

    box->GetSceneObject().SetActive(false);
    EXPECT_TRUE(box->IsVisible()) << "as last seen, until the next frame";
    idle.SetActive(true);
    v.world.Frames(1);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_TRUE(pooled->IsVisible());
    EXPECT_EQ(v.pipeline.Stats().renderers, 1);

    // Idle and back within one frame: culled where it is now.
    box->GetSceneObject().SetActive(true);
    // Leaves and rejoins the live renderers with no frame in between. If that left the box listed
    // twice, the count of 1 at the end of the test would come out as 2.
    box->GetSceneObject().SetActive(false);
    box->GetSceneObject().SetActive(true);
    box->GetTransform().SetPosition({0, 0, -10});
    // Disabling the component must take it out of culling just as deactivating its whole object
    // does.
    pooled->SetEnabled(false);
    v.world.Frames(1);
    EXPECT_FALSE(box->IsVisible()) << "behind the camera";
    EXPECT_FALSE(pooled->IsVisible());
    box->GetTransform().SetPosition({0, 0, 10});
    v.world.Frames(1);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(v.pipeline.Stats().renderers, 1);
}

TEST(RenderVisibility, WhatMovesOrChangesItsMeshIsCulledWhereItIsNow) {
    // The world box is kept between frames: a move of the renderer, of its
    // parent, a new scale or another mesh must each be seen.
    ViewWorld v;
    auto& parent = v.world.Scene().CreateObject("parent");
    auto* box = v.BoxAt({0, 0, 10});
    box->GetTransform().SetParent(&parent.GetTransform());
    v.world.Frames(1);
    ASSERT_TRUE(box->IsVisible());
    engine::Mesh wide;
    wide.vertices = {{-40, -1, -1}, {40, 1, 1}};
    // The vertices are filled in by hand, so the bounds have to be worked out before culling can
    // use them. Two opposite corners are enough, as nothing is drawn. The box points at this local
    // mesh from the fourth step until the fifth sets it back to null, so the pointer is gone
    // before the mesh is.
    wide.RecalculateBounds();
    // Steps run in order and each starts from what the previous ones left, so reordering them
    // changes the expected results. Once the parent is at x = 30, the unit box spans 29.5 to 30.5,
    // far outside the 3.25 half width; the wide mesh or a scale of 80 stretches it to -10 to 70,
    // which reaches back into view.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool visible;
    };
    const Step steps[] = {
        {"moved behind the camera", [&] { box->GetTransform().SetPosition({0, 0, -10}); }, false},
        {"back in front", [&] { box->GetTransform().SetPosition({0, 0, 10}); }, true},
        {"its parent moved aside", [&] { parent.GetTransform().SetPosition({30, 0, 0}); }, false},
        {"a mesh wide enough to reach into view", [&] { box->mesh = &wide; }, true},
        {"the unit box again", [&] { box->mesh = nullptr; }, false},
        {"scaled up to reach into view", [&] { box->GetTransform().SetLocalScale({80, 1, 1}); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        v.world.Frames(1);
        EXPECT_EQ(box->IsVisible(), step.visible) << step.what;
    }
}

TEST(CameraProjection, TheObjectsRightIsScreenRightAndItsUpIsScreenUp) {
    Tests::EngineWorld world;
    auto& o = world.Scene().CreateObject("camera");
    auto* camera = o.AddComponent<engine::Camera>();
    // Projects a world point and divides by w, so the edges of the view lie at -1 and 1 in x and
    // y. Meant for points in front of the camera, as those used here are.
    auto ndc = [&](glm::vec3 p) {
        const glm::vec4 c = camera->ViewProjection(0.5625f) * glm::vec4(p, 1);
        return glm::vec3(c) / c.w;
    };
    EXPECT_GT(ndc({1, 0, 5}).x, 0.0f);   // +x is to the right when looking down +z
    EXPECT_GT(ndc({0, 1, 5}).y, 0.0f);   // +y is up
    EXPECT_NEAR(ndc({0, 0, 5}).x, 0.0f, 1e-5f);
    EXPECT_LT(ndc({0, 0, 5}).z, ndc({0, 0, 50}).z);  // nearer is in front
    // Turned a quarter right (forward +x), the camera's right is -z.
    o.GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_GT(ndc({5, 0, -1}).x, 0.0f);
    EXPECT_NEAR(ndc({5, 0, 0}).x, 0.0f, 1e-5f);
    // A camera 60 degrees high sees as far up as down from its axis.
    o.GetTransform().SetEulerAngles({0, 0, 0});
    // Half of the 60 degree field at depth 10 is 5.77 units, so a point that high must land on the
    // top edge, y = 1. The aspect has no part in this, since the field is measured vertically.
    const float edge = std::tan(glm::radians(30.0f)) * 10;
    EXPECT_NEAR(ndc({0, edge, 10}).y, 1.0f, 1e-4f);
}

TEST(RenderVisibility, WithoutACameraRenderersStayVisibleAndAnotherEnginesCameraIsIgnored) {
    Tests::EngineWorld world;
    engine::NullRenderDevice device;
    engine::RenderPipeline pipeline(world.engine, device);
    auto& o = world.Scene().CreateObject("box");
    o.GetTransform().SetPosition({0, 0, -10});
    auto* r = o.AddComponent<engine::MeshRenderer>();
    {
        // A camera of another scene looking away must not decide for this one.
        engine::Scene other;
        // This camera sits at its scene's origin and faces +z, with the box behind it at z = -10.
        // Were it used for this world, the box would be culled and the next expectation would
        // fail.
        other.CreateObject("camera").AddComponent<engine::Camera>();
        world.Frames(1);
        EXPECT_TRUE(r->IsVisible());
    }
    // With no camera of its own the pipeline culls nothing, so the count stays at zero although a
    // live renderer exists.
    EXPECT_EQ(pipeline.Stats().renderers, 0);
}

// One property block and the instance it must produce: tint is set on the model's part, set fills
// the block, and the remaining fields are the values expected in the render list.
struct BlockCase {
    const char* what;
    bool tint;
    std::function<void(engine::MaterialPropertyBlock&)> set;
    glm::vec4 color, emission;
    float gray;
};

TEST(MeshRendererSubmit, PropertyBlocksOverrideTintedPartsOnly) {
    const int color = engine::ShaderProperty::PropertyToID("_Color");
    const int emission = engine::ShaderProperty::PropertyToID("_EmissionColor");
    const int emissionOn = engine::ShaderProperty::PropertyToID("_EmissionLM");
    const int gray = engine::ShaderProperty::PropertyToID("_GrayscaleAmount");
    const glm::vec4 base(0.2f, 0.4f, 0.6f, 1), glow(0.1f, 0.1f, 0.0f, 0), red(1, 0, 0, 1), green(0, 1, 0, 1);
    // The part's tint flag decides whether the block's colour and emission apply; the grayscale
    // amount applies either way. For a tinted part, an emission switch of 0 gives zero emission
    // even though the part has a glow of its own.
    const BlockCase cases[] = {
        {"no block", true, [](auto&) {}, base, glow, 0},
        {"locked car colour: emission off", true,
         [&](auto& b) { b.SetFloat(emissionOn, 0); b.SetColor(color, red); }, red, glm::vec4(0), 0},
        {"highlight: emission on in its colour", true,
         [&](auto& b) { b.SetFloat(emissionOn, 1); b.SetColor(emission, green); }, base, glm::vec4(0, 1, 0, 1), 0},
        {"untinted part keeps its own colour", false, [&](auto& b) { b.SetColor(color, red); b.SetFloat(emissionOn, 0); },
         base, glow, 0},
        {"grayscale reaches every part", false, [&](auto& b) { b.SetFloat(gray, 0.75f); }, base, glow, 0.75f},
    };
    Tests::EngineWorld world;
    engine::Model model;
    model.parts.resize(1);
    model.parts[0].shape = "cylinder";
    model.parts[0].color = base;
    model.parts[0].emission = glow;
    for (const BlockCase& c : cases) {
        model.parts[0].tint = c.tint;
        // Run again for each case, after the tint has changed, so that the model is prepared from
        // the part as it now stands.
        model.OnLoaded();
        auto* r = world.Scene().CreateObject("r").AddComponent<engine::MeshRenderer>();
        r->model = &model;
        engine::MaterialPropertyBlock block;
        c.set(block);
        r->SetPropertyBlock(block);
        // A fresh list per case: renderers of earlier cases are still in the scene, but only this
        // one is submitted, hence exactly one instance.
        engine::RenderList list;
        r->Submit(list, {});
        const auto& drawn = list.InstancesOf(engine::Shape::Cylinder);
        // Must be an ASSERT, because the lines below read element 0 and an empty list would make
        // that undefined.
        ASSERT_EQ(drawn.size(), 1u) << c.what;
        EXPECT_EQ(drawn[0].color, c.color) << c.what;
        EXPECT_EQ(drawn[0].emission, c.emission) << c.what;
        EXPECT_FLOAT_EQ(drawn[0].params.x, c.gray) << c.what;
    }
}

TEST(RenderList, RepeatedModelsShareOneBatchPerShapeAndASteadyFrameAllocatesNothing) {
    Tests::EngineWorld world;
    engine::Model model;
    model.parts.resize(3);
    model.parts[0].shape = "box";
    model.parts[1].shape = "cylinder";
    model.parts[2].shape = "cylinder";
    model.parts[2].position = {0, 2, 0};
    model.OnLoaded();
    // The highest part is the unit cylinder centred at y = 2, whose top is half a unit above that.
    EXPECT_EQ(model.BoundsMax().y, 2.5f);
    std::vector<engine::MeshRenderer*> renderers;
    for (int i = 0; i < 200; ++i) {
        auto* r = world.Scene().CreateObject("car").AddComponent<engine::MeshRenderer>();
        r->model = &model;
        renderers.push_back(r);
    }
    engine::RenderList list;
    auto frame = [&] {
        list.Clear();
        for (auto* r : renderers) r->Submit(list, {});
    };
    // The warm-up pass, in which the list may allocate as it grows. The counter is created after
    // it, so it measures the second pass alone, which stays at zero only if Clear keeps the
    // storage.
    frame();
    EXPECT_EQ(list.InstancesOf(engine::Shape::Box).size(), 200u);
    EXPECT_EQ(list.InstancesOf(engine::Shape::Cylinder).size(), 400u);
    EXPECT_EQ(list.InstanceCount(), 600);
    Tests::AllocationCounter allocations;
    frame();
    EXPECT_EQ(allocations.Count(), 0);
}

TEST(ModelContent, AnUnknownShapeNamesTheModelAndThePart) {
    Tests::EngineWorld world;
    engine::Model model;
    model.parts.resize(2);
    // Part indices in the message count from zero, so the second part is reported as part 1. The
    // first keeps its default shape, which loads without an error.
    model.parts[1].shape = "teapot";
    try {
        model.OnLoaded();
        FAIL() << "no error";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("part 1: unknown shape 'teapot'"), std::string::npos) << e.what();
    }
}

TEST(ShadowsAndRibbons, ABlobShadowStaysOnTheGroundAndFadesWithHeight) {
    Tests::EngineWorld world;
    auto& o = world.Scene().CreateObject("car");
    auto* shadow = o.AddComponent<engine::BlobShadow>();
    shadow->size = {2, 4};
    auto alphaAt = [&](float height) {
        o.GetTransform().SetPosition({3, height, 7});
        engine::RenderList list;
        shadow->Submit(list, {});
        const auto& v = list.Blended();
        EXPECT_EQ(v.size(), 6u);
        for (const auto& p : v) EXPECT_FLOAT_EQ(p.position.y, shadow->groundHeight);
        // The vertex count is checked with EXPECT, which carries on after a failure, so an empty
        // list yields -1 here instead of a read past its end; the check that the high shadow's
        // alpha is above zero then fails too.
        return v.empty() ? -1.0f : v[0].color.a;
    };
    const float low = alphaAt(0.8f), high = alphaAt(6.0f);
    EXPECT_GT(low, high);
    EXPECT_GT(high, 0.0f);
    glm::vec3 lo, hi;
    o.GetTransform().SetPosition({0, 50, 0});
    EXPECT_FALSE(shadow->WorldBounds(lo, hi));  // too high to cast one
}

TEST(ShadowsAndRibbons, ATrailRemembersRecentPositionsWithinItsCapacityAndForgetsOldOnes) {
    Tests::EngineWorld world;
    auto& o = world.Scene().CreateObject("runner");
    auto* trail = o.AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    // Each frame moves the object one unit and adds one point. The 20 points cover a third of a
    // second, so none has reached the half second lifetime.
    for (int i = 0; i < 20; ++i) {
        o.GetTransform().SetPosition({0, 1, i * 1.0f});
        world.Frames(1);
    }
    // 20 frames of 1/60 s: all younger than half a second.
    EXPECT_EQ(trail->PointCount(), 20);
    engine::RenderList list;
    engine::ViewInfo view;
    view.position = {10, 5, 0};
    // Submit is called by hand here, so the view takes its time from the same clock that ran the
    // frames and stamped the trail.
    view.time = world.engine.GetClock().Time();
    trail->Submit(list, view);
    // Neighbouring points are joined by a quad of two triangles, so 20 points make 19 segments of
    // 6 vertices, oldest first.
    EXPECT_EQ(list.Blended().size(), 19u * 6);
    EXPECT_LT(list.Blended().front().color.a, list.Blended().back().color.a);  // the older end fades
    for (int i = 0; i < 200; ++i) {
        o.GetTransform().SetPosition({0, 1, 20 + i * 1.0f});
        world.Frames(1);
    }
    EXPECT_LE(trail->PointCount(), engine::TrailRenderer::kCapacity);
    EXPECT_LE(trail->PointCount(), 31);  // half a second at 60 frames per second, plus the newest
    world.Frames(60);  // standing still: everything ages out but the last point
    EXPECT_EQ(trail->PointCount(), 1);
    trail->SetEnabled(false);
    trail->SetEnabled(true);
    EXPECT_EQ(trail->PointCount(), 0);  // re-enabled: a fresh trail
}

TEST(ShadowsAndRibbons, ATrailThatStopsEmittingAgesAwayAndStartsApartWhenItEmitsAgain) {
    Tests::EngineWorld world;
    auto& o = world.Scene().CreateObject("wheel");
    auto* trail = o.AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    trail->flat = true;
    auto drive = [&](int frames, float x) {
        for (int i = 0; i < frames; ++i) {
            o.GetTransform().SetPosition({x, 0, o.GetTransform().Position().z + 1.0f});
            world.Frames(1);
        }
    };
    // Counts quads. A strip of n points has n - 1 of them, so the number shows whether two strips
    // were joined.
    auto segments = [&] {
        engine::RenderList list;
        engine::ViewInfo view;
        view.time = world.engine.GetClock().Time();
        trail->Submit(list, view);
        return list.Blended().size() / 6;
    };
    drive(10, 0);
    ASSERT_EQ(trail->PointCount(), 10);
    trail->emitting = false;
    drive(5, 0);
    EXPECT_EQ(trail->PointCount(), 10) << "nothing new while not emitting";
    // Emitting again two lanes over: two strips of 10 and 5 points, not joined across.
    trail->emitting = true;
    // By the end of this drive the first points are 20 frames old, a third of a second, so the
    // first strip is still whole when the second is added.
    drive(5, 8);
    EXPECT_EQ(trail->PointCount(), 15);
    // A quad bridging the gap between the lanes would make this 14 instead of 13.
    EXPECT_EQ(segments(), 9u + 4u);
    trail->emitting = false;
    // 40 frames are two thirds of a second, longer than the trail's lifetime. An emitting trail
    // would still hold its last point, as the test above shows; one that has stopped keeps none.
    world.Frames(40);
    EXPECT_EQ(trail->PointCount(), 0) << "all aged away, the last point too";
    EXPECT_EQ(segments(), 0u);
}

TEST(ShadowsAndRibbons, ALineFollowsItsTransforms) {
    Tests::EngineWorld world;
    auto& hand = world.Scene().CreateObject("hand");
    auto& hook = world.Scene().CreateObject("hook");
    auto* rope = world.Scene().CreateObject("rope").AddComponent<engine::LineRenderer>();
    rope->points = {&hand.GetTransform(), &hook.GetTransform()};
    // Moved after the line was given its points: the line holds the transforms, not copies of
    // their positions, so GetPosition must report the new place without a frame in between.
    hook.GetTransform().SetPosition({0, 2, 8});
    EXPECT_EQ(rope->PositionCount(), 2);
    EXPECT_EQ(rope->GetPosition(1), glm::vec3(0, 2, 8));
    glm::vec3 lo, hi;
    ASSERT_TRUE(rope->WorldBounds(lo, hi));
    // The hand is still at the origin, so the box has to span z from 0 to 8; the inequalities
    // leave room for the line's own width.
    EXPECT_LE(lo.z, 0.0f);
    EXPECT_GE(hi.z, 8.0f);
    engine::RenderList list;
    engine::ViewInfo view;
    view.position = {5, 5, 0};
    rope->Submit(list, view);
    EXPECT_EQ(list.Blended().size(), 6u);
}

}  // namespace
