#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/random/Random.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "ui/splash/SplashScreenInfo.h"

namespace engine {
class Canvas;
class Image;
}  // namespace engine

namespace UI {

// The program's first scene. It plays its pictures while it loads the next
// scene in the background, keeps the screen awake meanwhile, and once the
// pictures are over and the next scene is loaded, hides its canvas and
// unloads its own scene. On the very first launch it then loads the next
// scene again, alone.
//
// Additive mode keeps the splash up while the next scene loads beside it; in
// single mode the load replaces the splash and ends the manager with it.
class SplashScreenManager final : public engine::Component {
public:
    std::string m_NextSceneName;
    engine::LoadSceneMode m_LoadMode = engine::LoadSceneMode::Additive;
    float m_NextSeneDelay = 0;  // seconds before the load starts
    engine::Ref<engine::Canvas> m_SplashCanvas;
    std::vector<SplashScreenInfo> m_SplashScreens;
    // The bar that shows the load's progress (its fill); optional.
    engine::Ref<engine::Image> _progressBar;

    float m_TotalDuration = 0;  // the latest finish time of the pictures
    float m_SplashTime = 0;     // seconds shown so far
    bool m_Active = false;
    std::string m_CurrentSceneName;
    float m_LoadProgress = 0;

    SplashScreenManager() { UseEngineCallbacks(kUpdate); }

    // True once the hand-over has begun (the pictures are over).
    bool HandOverStarted() const { return handOverStarted_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine Load();
    engine::Routine HandOver();
    void ShowProgress(float progress);

    std::shared_ptr<const engine::SceneLoadOperation> load_;
    // The random source as the load began: the first launch's second load
    // wakes from it again, so it builds the same road and traffic the
    // player already sees.
    engine::Random::State randomAtLoad_;
    bool handOverStarted_ = false;
};

}  // namespace UI
