#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/signals/Signal.h"
#include "flow/CarSpawnData.h"
#include "flow/JumpOutData.h"
#include "flow/CellData.h"

namespace Data {
class CarData;
}
namespace PlayerControl {
class Player;
}

namespace GM {

using SignalsFramework::Signal;

// The list of every game-wide signal, in declaration order: X(name, payload),
// payload void for a signal without a value (a payload type with a comma needs
// an alias first). Hub.h declares the fields from it and Hub.cpp defines them
// (once, for the whole program) and lists them for reports, so a signal is
// named in exactly one place.
#define LR_HUB_SIGNALS(X) \
    X(GameOver, void) \
    X(PlayerSpawned, PlayerControl::Player*) \
    X(SpawnCars, Data::CarSpawnData) \
    X(GenerateLevel, void) \
    X(GameStarted, void) \
    X(LevelCleanUp, void) \
    X(SpawnPlayer, void) \
    X(PrepareTutorial, void) \
    X(ShowInGameScreen, void) \
    X(HideInGameScreen, void) \
    X(ShowMainMenu, void) \
    X(HideMainMenu, void) \
    X(ShowResultRaceScreen, void) \
    X(HideResultRaceScreen, void) \
    X(ThirdStep, void) \
    X(LastStep, void) \
    X(FiveStepOn, void) \
    X(FiveStepOff, void) \
    X(ResetLabelDistance, void) \
    X(JoystickInputs, glm::vec2) \
    X(InputTapAndHold, void) \
    X(InputTap, void) \
    X(InputUnTap, void) \
    X(ConsumeNextInput, void) \
    X(ResetAnimation, void) \
    X(PlayerHitGround, void) \
    X(HookShot, void) \
    X(PlayerJumped, PlayerControl::JumpOutData) \
    X(AttachmentStarted, void) \
    X(AttachmentComplete, const Data::CarData*) \
    X(PlayerPositionChanged, glm::vec3) \
    X(PlayerTilt, float) \
    X(AttachedCarSpeed, float) \
    X(SpawnExplosion, glm::vec3) \
    X(SpawnFlyingAwayCube, glm::vec3) \
    X(SpawnCloudParticle, glm::vec3) \
    X(SpawnHitACarParticle, glm::vec3) \
    X(PlaySoundIndestObst, void) \
    X(TapOnLockedCar, void) \
    X(HideHighlight, void) \
    X(CarCellCentered, UI::CellData) \
    X(CarCellUnCentered, UI::CellData) \
    X(ShowCarPreview, void) \
    X(HideCarPreview, void) \
    X(MoveCarPreview, float) \
    X(CurrentCarChanged, std::string) \
    X(SetupSpawnCar, const Data::CarData*) \
    X(CarUnlocked, std::string) \
    X(SelectCar, std::string) \
    X(ScrollPreviewPrev, void) \
    X(ScrollPreviewNext, void) \
    X(DebugIsPaused, void) \
    X(DebugIsUnPaused, void) \
    X(UnlockAllCars, void) \
    X(SlowMotionReset, void) \
    X(SetSlowMotion, void) \
    X(SetTrail, void) \
    X(AddDestroyValueCount, void) \
    X(AddAttachValueCount, void) \
    X(AddCrashCarValueCount, void) \
    X(CurrencyIncrease, int) \
    X(CarNames, std::string) \
    X(CarID, std::string)

// Every game-wide signal. The only channel for events between subsystems: a
// component that detects an event fires the field, and every component that
// reacts subscribes to it at its creation.
struct Hub {
#define LR_HUB_DECLARE(name, payload) static Signal<payload> name;
    LR_HUB_SIGNALS(LR_HUB_DECLARE)
#undef LR_HUB_DECLARE

    struct Entry {
        const char* name;
        uint64_t (*fireCount)();
    };
    // All 63 signals in declaration order, for reports.
    static const std::vector<Entry>& All();
    // Every signal without handlers and with a fire count of 0.
    static void ResetForTests();
};

}  // namespace GM
