/*
 * Applies frame pacing and drives the level cycle through hub signals. Awake sets up the clock and
 * the subscriptions, Start requests the first level, and each GameOver signal runs the restart
 * sequence. GameStarted is fired from Start alone, so a restart does not repeat it.
 */
#include "flow/GameManager.h"

#include <algorithm>

#include "core/pooling/PoolingExt.h"
#include "core/util/ComponentLookup.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "flow/Hub.h"

namespace GM {

using engine::TypeRegistry;
using Pooling::PoolingExt;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(TypeRegistry::Component<GameManager>("GameManager")
                     .Field("_targetFrameRate", &GameManager::_targetFrameRate)
                     .Field("_gameOverDelay", &GameManager::_gameOverDelay));

void GameManager::Awake() {
    GameOverDelay = _gameOverDelay;
    auto& clock = GetEngine().GetClock();
    // Out-of-range settings are pulled in: 200 becomes 120, 10 becomes 30.
    clock.SetTargetFrameRate(std::clamp(_targetFrameRate, 30, 120));
    clock.SetVSyncCount(0);
    Hub::GameOver.Subscribe([this] { OnGameOver(); }).AddTo(*this);
    Hub::DebugIsPaused.Subscribe([] { UpdateSystem::SetIsPaused(true); }).AddTo(*this);
    Hub::DebugIsUnPaused.Subscribe([] { UpdateSystem::SetIsPaused(false); }).AddTo(*this);
    // Preloading is spread over time until the main menu hides, and again from the next game over.
    PoolingExt::ShouldPreloadOverTime = true;
    Hub::HideMainMenu.Subscribe([] { PoolingExt::ShouldPreloadOverTime = false; }).AddTo(*this);
    Hub::GameOver.Subscribe([] { PoolingExt::ShouldPreloadOverTime = true; }).AddTo(*this);
}

void GameManager::Start() {
    Hub::GenerateLevel.Fire();
    Hub::GameStarted.Fire();
}

void GameManager::OnGameOver() {
    Utility::ComponentLookup::ClearCache();
    Hub::LevelCleanUp.Fire();
    Hub::GenerateLevel.Fire();
    Hub::ShowResultRaceScreen.Fire();
}

}  // namespace GM
