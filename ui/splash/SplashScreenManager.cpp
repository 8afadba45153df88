#include "ui/splash/SplashScreenManager.h"

#include <algorithm>
#include <functional>

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "progression/PlayerProfile.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SplashScreenManager>("SplashScreenManager")
                     .Field("m_NextSceneName", &SplashScreenManager::m_NextSceneName)
                     .Field("m_LoadMode", &SplashScreenManager::m_LoadMode)
                     .Field("m_NextSeneDelay", &SplashScreenManager::m_NextSeneDelay)
                     .Field("m_SplashCanvas", &SplashScreenManager::m_SplashCanvas)
                     .Field("m_SplashScreens", &SplashScreenManager::m_SplashScreens)
                     .Field("_progressBar", &SplashScreenManager::_progressBar));

void SplashScreenManager::Awake() {
    const engine::Scene& scene = GetEngine().GetScene();
    const int own = GetSceneObject().LoadedSceneId();
    for (const auto& s : scene.LoadedScenes())
        if (s.id == own) m_CurrentSceneName = s.name;
    m_TotalDuration = 0;
    for (SplashScreenInfo& info : m_SplashScreens) {
        info.Init();
        m_TotalDuration = std::max(m_TotalDuration, info.FinishTime);
    }
    m_Active = true;
    m_SplashTime = 0;
}

void SplashScreenManager::Start() {
    engine::Application::SetSleepTimeout(engine::Application::kNeverSleep);
    // The first frame is drawn laid out, whatever size the screen has.
    if (engine::Canvas* canvas = m_SplashCanvas.Get()) canvas->Layout(GetEngine().GetInput().ScreenSize());
    ShowProgress(0);
    StartRoutine(Load());
}

engine::Routine SplashScreenManager::Load() {
    if (m_NextSeneDelay > 0) co_await engine::WaitForSeconds{m_NextSeneDelay};
    randomAtLoad_ = engine::Random::GetState();
    // A single-mode load ends this scene, and this routine with it, as the
    // next scene wakes: the screen-sleep setting is given back right then.
    std::function<void()> whenAlone;
    if (m_LoadMode == engine::LoadSceneMode::Single)
        whenAlone = [] { engine::Application::SetSleepTimeout(engine::Application::kSystemSleep); };
    load_ = GetEngine().Scenes().LoadAsync(m_NextSceneName, m_LoadMode, std::move(whenAlone));
    while (!load_->IsDone()) {
        co_await engine::WaitForEndOfFrame{};
        m_LoadProgress = load_->Progress();
    }
}

void SplashScreenManager::Update() {
    ShowProgress(m_LoadProgress);
    if (!m_Active) return;
    m_SplashTime += GetEngine().GetClock().DeltaTime();
    if (m_SplashTime < m_TotalDuration) {
        for (SplashScreenInfo& info : m_SplashScreens) info.Update(m_SplashTime);
        return;
    }
    m_Active = false;
    handOverStarted_ = true;
    StartRoutine(HandOver());
}

engine::Routine SplashScreenManager::HandOver() {
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        const engine::Scene::LoadedScene* next = GetEngine().GetScene().FindLoadedScene(m_NextSceneName);
        if (next && next->loaded) break;
    }
    co_await engine::NextFrame{};
    engine::Application::SetSleepTimeout(engine::Application::kSystemSleep);
    engine::SceneLoader& scenes = GetEngine().Scenes();
    if (Profile::PlayerProfile::FirstAppLaunch()) {
        // The game scene is loaded again alone. The splash stays up (and
        // keeps taking presses) until that load wakes and clears it with the
        // first copy, so no tap lands on a menu that is about to be replaced.
        Profile::PlayerProfile::SetFirstAppLaunch(false);
        scenes.LoadAsync(m_NextSceneName, engine::LoadSceneMode::Single,
                         [random = randomAtLoad_] { engine::Random::SetState(random); });
        co_return;
    }
    if (engine::Canvas* canvas = m_SplashCanvas.Get()) canvas->GetSceneObject().SetActive(false);
    scenes.Unload(m_CurrentSceneName);
}

void SplashScreenManager::ShowProgress(float progress) {
    if (engine::Image* bar = _progressBar.Get()) bar->fillAmount = std::clamp(progress, 0.0f, 1.0f);
}

}  // namespace UI
