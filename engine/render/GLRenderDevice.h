#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class Mesh;

// Draws frames with OpenGL 3.3 core (through libepoxy) or, in a browser,
// WebGL 2 (engine/render/GL.h) into the current context: one instanced call per mesh (all parts of one built-in shape
// share a mesh), then the blended geometry in one call. Flat-shaded from
// screen-space derivatives with one directional light, ambient and fog.
// The screen's UI overlay follows in one more call.
// Needs a current GL context from construction to destruction.
class GLRenderDevice final : public RenderDevice {
public:
    GLRenderDevice();
    ~GLRenderDevice() override;
    GLRenderDevice(const GLRenderDevice&) = delete;
    GLRenderDevice& operator=(const GLRenderDevice&) = delete;

    bool Draws() const override { return true; }
    void DrawFrame(const FrameSetup& frame, const RenderList& list, RenderStats& stats) override;

    // Waits for the GPU at the end of each frame, so the render stats' frame
    // time includes the drawing itself (for measurements; costs throughput).
    void SetFinishEachFrame(bool on) { finishEachFrame_ = on; }
    // The drawable area the frame covers.
    void SetViewport(int width, int height);
    // Reads the last drawn frame (RGBA, top row first).
    void ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe": for logs.
    static std::string Describe();

private:
    struct GpuMesh {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0, instanceBuffer = 0;
        int indexCount = 0;
        size_t instanceCapacity = 0;
    };
    GpuMesh& Upload(const Mesh& mesh);
    void DrawBatch(const Mesh& mesh, const void* instances, size_t count, RenderStats& stats);
    void UploadFontAtlas();
    void DrawOverlay(const RenderList& list, RenderStats& stats);

    unsigned meshProgram_ = 0, blendProgram_ = 0;
    unsigned blendVao_ = 0, blendBuffer_ = 0;
    size_t blendCapacity_ = 0;
    unsigned fontTexture_ = 0;
    unsigned overlayProgram_ = 0, overlayVao_ = 0, overlayBuffer_ = 0, uiAtlas_ = 0;
    size_t overlayCapacity_ = 0;
    int uiAtlasVersion_ = -1;
    int oScreen_ = -1, oAtlas_ = -1;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    int width_ = 1, height_ = 1;
    bool finishEachFrame_ = false;
    // Uniform locations.
    int mViewProj_ = -1, mCamera_ = -1, mLightDir_ = -1, mLightColor_ = -1, mAmbient_ = -1, mFogColor_ = -1, mFog_ = -1;
    int bViewProj_ = -1, bCamera_ = -1, bFogColor_ = -1, bFog_ = -1, bFont_ = -1;
};

}  // namespace engine
