#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderDevice.h"
#include "support/TestWindow.h"

namespace Tests {

// Opens a small GL window: with no display, on the offscreen (EGL) driver.
// Skips the test with the reason when neither works.
class GLFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = OpenTestWindow(270, 480, error);
        if (!window_) GTEST_SKIP() << "no GL window can be opened here: " << error;
        device_ = std::make_unique<engine::GLRenderDevice>();
        size_ = window_->DrawableSize();
        device_->SetViewport(size_.x, size_.y);
    }
    void TearDown() override {
        device_.reset();
        window_.reset();
    }

    struct Pixel {
        int r, g, b;
    };
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    void Read() { device_->ReadPixels(pixels_, width_, height_); }
    // Pixel position of a world point for the camera (top-left origin).
    glm::ivec2 Project(const engine::Camera& camera, glm::vec3 p) const {
        const glm::vec4 clip = camera.ViewProjection(static_cast<float>(width_) / height_) * glm::vec4(p, 1);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * width_), static_cast<int>((0.5f - ndc.y * 0.5f) * height_)};
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::GLRenderDevice> device_;
    glm::ivec2 size_{0};
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

}  // namespace Tests
