#pragma once
#include <glm/glm.hpp>

namespace engine {

class RenderList;
struct RenderStats;

// Everything a device needs to draw one frame.
struct FrameSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 clearColor{0.0f};
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    glm::vec4 lightColor{1.0f};
    glm::vec4 ambientColor{0.5f};
    glm::vec4 fogColor{0.5f};
    float fogStart = 50, fogEnd = 150;
    bool hasCamera = false;
};

// What draws the frames: the GL device in a window, nothing headless.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    // False for the null device: the render pass then only decides
    // visibility and builds no draw list.
    virtual bool Draws() const = 0;
    virtual void DrawFrame(const FrameSetup& frame, const RenderList& list, RenderStats& stats) = 0;
};

// The device of headless runs: draws nothing, touches no GL.
class NullRenderDevice final : public RenderDevice {
public:
    bool Draws() const override { return false; }
    void DrawFrame(const FrameSetup&, const RenderList&, RenderStats&) override {}
};

}  // namespace engine
