/*
 * Turns the scene into one frame each time the loop reaches its render phase. A pass fills a
 * FrameSetup from the main camera and the scene's settings, culls renderers against the view
 * volume, lets the seen ones write into the reused draw list, adds the canvases, and passes frame,
 * list and stats to the device. With a device that does not draw, visibility, canvas layout and
 * stats are still kept current while the list stays empty.
 */
#include "engine/render/RenderPipeline.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleDrawing.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

RenderPipeline::RenderPipeline(Engine& engine, RenderDevice& device) : engine_(engine), device_(&device) {
    // The hook carries a raw pointer to this object, so the destructor has to remove it with the
    // same phase, function and pointer.
    engine_.Loop().AddHook(Phase::Render, &RenderPipeline::OnRender, this);
    canvases_.reserve(64);
}

RenderPipeline::~RenderPipeline() { engine_.Loop().RemoveHook(Phase::Render, &RenderPipeline::OnRender, this); }

void RenderPipeline::SetViewport(int width, int height) {
    // At least 1 each, because Render divides width by height: 0 x 0 becomes 1 x 1 with an aspect
    // of 1.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void RenderPipeline::Render() {
    using ClockType = std::chrono::steady_clock;
    const auto start = ClockType::now();
    const Scene& scene = engine_.GetScene();
    const bool draws = device_->Draws();
    list_.Clear();
    // Per-frame counters restart while frames and the totals run on. drawCalls must be zeroed
    // here, as it is added to its total even when nothing draws.
    stats_.drawCalls = stats_.renderers = stats_.visibleRenderers = stats_.instances = stats_.blendedTriangles = 0;

    FrameSetup frame;
    const Camera* camera = Camera::Main(scene);
    if (camera) {
        const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
        frame.hasCamera = true;
        frame.view = camera->ViewMatrix();
        frame.projection = camera->ProjectionMatrix(aspect);
        frame.cameraPosition = camera->GetTransform().Position();
        frame.clearColor = camera->backgroundColor;
    }
    if (const RenderSettings* s = RenderSettings::Of(scene)) {
        frame.lightDirection = s->LightDirection();
        frame.lightColor = s->lightColor * s->lightIntensity;
        frame.ambientColor = s->ambientColor;
        frame.fogColor = s->fogColor;
        frame.fogStart = s->fogStart;
        frame.fogEnd = s->fogEnd;
    } else {
        frame.lightDirection = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.4f));
        // Relies on the clear colour having been set from the camera above, so that distant
        // objects fade into the background.
        frame.fogColor = frame.clearColor;
    }

    // Without a camera no culling happens, and renderers keep the visibility they last had.
    if (camera) {
        const Frustum frustum(frame.projection * frame.view);
        const Transform& ct = camera->GetTransform();
        const ViewInfo view{frame.cameraPosition, glm::normalize(ct.Forward()), glm::normalize(ct.Up()),
                            glm::normalize(ct.Right()), engine_.GetClock().Time()};
        // Only live renderers are culled; those that went idle since the
        // last frame are marked unseen once, and idle ones are not visited.
        Renderer::ForEachToCull(&scene, [&](Renderer& renderer) {
            Renderer* r = &renderer;
            ++stats_.renderers;
            glm::vec3 lo, hi;
            // Particle systems are renderers without a box of their own: their
            // live particles give it (asked only of renderers without one).
            bool particles = false;
            bool bounded = r->WorldBounds(lo, hi);
            if (!bounded && ParticleDrawing::IsParticleSystem(*r)) {
                particles = true;
                bounded = ParticleDrawing::Bounds(*r, lo, hi);
            }
            const bool seen = bounded && frustum.Intersects(lo, hi);
            r->SetIsVisible(seen);
            if (!seen) return;
            ++stats_.visibleRenderers;
            // Comes after the flag and the count, so headless runs report the same visibility as
            // drawn ones.
            if (!draws) return;
            if (particles) ParticleDrawing::Submit(*r, list_, view);
            else r->Submit(list_, view);
        });
    }
    // The screen's UI, laid out for the drawable size (headless too, so the
    // rectangles are current) and drawn over the scene.
    Canvas::InScene(scene, canvases_);
    for (Canvas* c : canvases_) {
        c->Layout(glm::vec2(width_, height_));
        if (draws) c->Build(list_.Overlay());
    }
    stats_.overlayVertices = static_cast<int>(list_.Overlay().size());
    stats_.instances = list_.InstanceCount();
    stats_.blendedTriangles = static_cast<int>(list_.Blended().size() / 3);
    // Taken before DrawFrame, so cpuMilliseconds leaves out the device's work and
    // frameMilliseconds includes it.
    const auto cpuDone = ClockType::now();
    if (draws) device_->DrawFrame(frame, list_, stats_);
    const auto end = ClockType::now();
    stats_.cpuMilliseconds = std::chrono::duration<double, std::milli>(cpuDone - start).count();
    stats_.frameMilliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    ++stats_.frames;
    // Summed after DrawFrame, which receives stats_ by reference and can still change drawCalls.
    stats_.totalDrawCalls += stats_.drawCalls;
    stats_.totalVisibleRenderers += stats_.visibleRenderers;
    stats_.totalFrameMilliseconds += stats_.frameMilliseconds;
}

}  // namespace engine
