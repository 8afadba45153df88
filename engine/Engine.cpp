/*
 * Wires one engine's parts together, runs them in a fixed order each frame and tears them down.
 * The current engine is a global pointer. Each engine remembers the one it replaced and puts it
 * back when destroyed, so nested engines must end in reverse order of creation.
 */
#include "engine/Engine.h"

#include <stdexcept>

#include "engine/audio/AudioDevice.h"
#include "engine/debugui/DebugPanel.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/LocalSocialService.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(std::string contentRoot)
    : previous_(g_current), audio_(std::make_unique<AudioDevice>()), routines_(clock_), assets_(std::move(contentRoot)), loop_(clock_, scene_, routines_),
      physics_(std::make_unique<PhysicsWorld>()) {
    g_current = this;
    scene_.engine_ = this;
    ui_ = std::make_unique<UiEventSystem>(scene_, input_);
    debugPanel_ = std::make_unique<DebugPanel>(input_);
    analytics_ = std::make_unique<LocalAnalyticsService>();
    social_ = std::make_unique<LocalSocialService>();
}

// A null service is ignored, so the one made by the constructor stays.
void Engine::SetAnalytics(std::unique_ptr<IAnalyticsService> service) {
    if (service) analytics_ = std::move(service);
}

void Engine::SetSocial(std::unique_ptr<ISocialService> service) {
    if (service) social_ = std::move(service);
}

Engine::~Engine() {
    // Must come before g_current is restored: code run by the destruction still finds this engine
    // through Current().
    scene_.DestroyAll();
    routines_.StopAll();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::RunFrame(double unscaledSeconds) {
    // Without a real clock this is the time at the frame's end: 10 s plus a 0.02 s frame gives
    // 10.02.
    const double real = realClock_ ? realClock_() : clock_.UnscaledTime() + unscaledSeconds;
    input_.BeginFrame();
    debugPanel_->Frame(unscaledSeconds);  // what the panel changes counts in this frame
    loop_.RunFrame(unscaledSeconds, real);
    audio_->EndFrame(unscaledSeconds);
}

}  // namespace engine
