#pragma once
#include "engine/render/Frustum.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderStats.h"

namespace engine {

class Engine;

// The render phase of every frame: finds the scene's camera, marks each
// renderer visible or not from the camera's view volume (headless too: game
// rules ask renderers whether they were seen) and, when the device draws,
// batches what is visible and hands it over.
class RenderPipeline {
public:
    RenderPipeline(Engine& engine, RenderDevice& device);
    ~RenderPipeline();
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    // The drawable size in pixels (sets the aspect of the projection).
    void SetViewport(int width, int height);
    int ViewportWidth() const { return width_; }
    int ViewportHeight() const { return height_; }
    const RenderStats& Stats() const { return stats_; }
    RenderDevice& Device() { return *device_; }
    // Draws with another device from the next frame on; the stats carry on.
    void SetDevice(RenderDevice& device) { device_ = &device; }

    // The window reports how long showing the last frame took.
    void RecordPresent(double milliseconds) {
        stats_.presentMilliseconds = milliseconds;
        stats_.totalPresentMilliseconds += milliseconds;
    }

    // One render pass (the render-phase hook calls it).
    void Render();

private:
    static void OnRender(void* self) { static_cast<RenderPipeline*>(self)->Render(); }

    Engine& engine_;
    RenderDevice* device_;
    RenderList list_;
    RenderStats stats_;
    std::vector<class Canvas*> canvases_;
    int width_ = 540, height_ = 960;
};

}  // namespace engine
