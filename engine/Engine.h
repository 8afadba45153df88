#pragma once
#include <memory>

#include "engine/content/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

namespace engine {

class AudioDevice;
class DebugPanel;
class IAnalyticsService;
class ISocialService;
class PhysicsWorld;
class UiEventSystem;

// One running engine: clock, routines, assets, the scene and the frame loop.
// The most recently made engine that is still alive is Engine::Current();
// tests make a fresh one each. Services (physics, renderer, audio, input)
// attach themselves to it.
class Engine {
public:
    explicit Engine(std::string contentRoot = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    Clock& GetClock() { return clock_; }
    RoutineScheduler& Routines() { return routines_; }
    AssetDatabase& Assets() { return assets_; }
    Scene& GetScene() { return scene_; }
    FrameLoop& Loop() { return loop_; }
    // The 3D physics world (and its 2D overlap world); it advances only when
    // stepped (PhysicsSimulator does it from the fixed tick).
    PhysicsWorld& Physics() { return *physics_; }
    // The primary pointer and keys; events queued now apply at the next frame.
    Input& GetInput() { return input_; }
    // Hands presses on the scene's canvases to their controls before the game
    // sees the pointer.
    UiEventSystem& Ui() { return *ui_; }
    // The debug panel: sees every input event first, closed until F1 or a
    // three-finger tap opens it; its options registry lists what it shows.
    DebugPanel& Debug() { return *debugPanel_; }
    // The outside services the game starts at launch: local ones that keep
    // what they are told in memory, unless a test puts others in.
    IAnalyticsService& Analytics() { return *analytics_; }
    ISocialService& Social() { return *social_; }
    void SetAnalytics(std::unique_ptr<IAnalyticsService> service);
    void SetSocial(std::unique_ptr<ISocialService> service);
    // The audio device: closed until the program or a test opens it; sources
    // made before it opens get their voices when it does.
    AudioDevice& Audio() { return *audio_; }

    // Runs one frame of the given unscaled length in seconds.
    void RunFrame(double unscaledSeconds);
    // Wall-clock seconds for RealtimeSinceStartup; headless runs leave it
    // following unscaled time so that runs replay exactly.
    void SetRealClock(double (*now)()) { realClock_ = now; }

private:
    Engine* previous_;
    std::unique_ptr<AudioDevice> audio_;  // first made, last gone: clips and sources release into it
    Clock clock_;
    RoutineScheduler routines_;
    AssetDatabase assets_;
    Scene scene_;
    FrameLoop loop_;
    std::unique_ptr<PhysicsWorld> physics_;
    Input input_;
    std::unique_ptr<UiEventSystem> ui_;
    std::unique_ptr<DebugPanel> debugPanel_;
    std::unique_ptr<IAnalyticsService> analytics_;
    std::unique_ptr<ISocialService> social_;
    double (*realClock_)() = nullptr;
};

// Shorthands for the current engine's parts.
inline Clock& Time() { return Engine::Current().GetClock(); }
inline Scene& CurrentScene() { return Engine::Current().GetScene(); }

}  // namespace engine
