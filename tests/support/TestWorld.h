#pragma once
#include <string>

#include "core/physics/PhysicsSimulator.h"
#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "core/util/ComponentLookup.h"
#include "core/util/Masks.h"
#include "core/util/MaterialBlockLookup.h"
#include "core/util/StringCache.h"
#include "core/debug/CameraDebugOptions.h"
#include "flow/DebugOptions.h"
#include "flow/Hub.h"
#include "flow/ProgramRequests.h"
#include "cars/CarFleet.h"
#include "progression/PlayerProfile.h"
#include "support/EngineWorld.h"

namespace Tests {

// Puts every process-wide piece of game state back to how a fresh process has
// it: the update system, the hub's handlers and fire counts, the pooling
// facade's poolers, the collider lookup cache, material blocks, the profile,
// the layer masks, the number strings, the cars' observer point and the
// physics and camera debug switches, and what the game asked of the program.
// A case that plays the real game without a TestWorld calls it
// itself, before and after.
inline void ResetGlobals() {
    UpdateSys::UpdateSystem::ResetForTests();
    GM::Hub::ResetForTests();
    Pooling::PoolingExt::ResetForTests();
    Utility::ComponentLookup::ClearCache();
    Utility::MaterialBlockLookup::ResetForTests();
    Profile::PlayerProfile::ResetForTests();
    Utility::Masks::Car = 0;
    Utility::Masks::CarPlusObstacle = 0;
    Utility::Masks::GroundMask = 0;
    Utility::StringCache::Cache.clear();
    GM::PhysicsSimulator::IgnoreTimeScale = false;
    Cars::CarFleet::ResetForTests();
    Utility::CameraDebugOptions::Instance().Reset();
    GM::ProgramRequests::ResetForTests();
    GM::DebugOptions::ResetForTests();
}

// A player who has completed the guided first runs three times: runs start
// without the tutorial's pauses, and tasks are offered.
inline void PastTheTutorial() {
    Profile::PlayerProfile::SetIsTutorialDone(true);
    Profile::PlayerProfile::SetTutorCounter(3);
}

// A fresh engine with the game's update system hooked in and every global
// reset; content is read from the repository's content folder unless another
// root is given.
struct TestWorld : EngineWorld {
    explicit TestWorld(std::string contentRoot = LR_SOURCE_DIR "/content") : EngineWorld(std::move(contentRoot)) {
        ResetGlobals();
        UpdateSys::UpdateSystem::Init(engine);
    }
    ~TestWorld() {
        engine.GetScene().DestroyAll();
        ResetGlobals();
    }
};

}  // namespace Tests
