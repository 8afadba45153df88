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

// Every game-wide signal, in declaration order. The only channel for events
// between subsystems: a component that detects an event fires the field, and
// every component that reacts subscribes to it at its creation.
struct Hub {
    static inline Signal<> GameOver{"GameOver"};
    static inline Signal<PlayerControl::Player*> PlayerSpawned{"PlayerSpawned"};
    static inline Signal<Data::CarSpawnData> SpawnCars{"SpawnCars"};
    static inline Signal<> GenerateLevel{"GenerateLevel"};
    static inline Signal<> GameStarted{"GameStarted"};
    static inline Signal<> LevelCleanUp{"LevelCleanUp"};
    static inline Signal<> SpawnPlayer{"SpawnPlayer"};
    static inline Signal<> PrepareTutorial{"PrepareTutorial"};
    static inline Signal<> ShowInGameScreen{"ShowInGameScreen"};
    static inline Signal<> HideInGameScreen{"HideInGameScreen"};
    static inline Signal<> ShowMainMenu{"ShowMainMenu"};
    static inline Signal<> HideMainMenu{"HideMainMenu"};
    static inline Signal<> ShowResultRaceScreen{"ShowResultRaceScreen"};
    static inline Signal<> HideResultRaceScreen{"HideResultRaceScreen"};
    static inline Signal<> ThirdStep{"ThirdStep"};
    static inline Signal<> LastStep{"LastStep"};
    static inline Signal<> FiveStepOn{"FiveStepOn"};
    static inline Signal<> FiveStepOff{"FiveStepOff"};
    static inline Signal<> ResetLabelDistance{"ResetLabelDistance"};
    static inline Signal<glm::vec2> JoystickInputs{"JoystickInputs"};
    static inline Signal<> InputTapAndHold{"InputTapAndHold"};
    static inline Signal<> InputTap{"InputTap"};
    static inline Signal<> InputUnTap{"InputUnTap"};
    static inline Signal<> ConsumeNextInput{"ConsumeNextInput"};
    static inline Signal<> ResetAnimation{"ResetAnimation"};
    static inline Signal<> PlayerHitGround{"PlayerHitGround"};
    static inline Signal<> HookShot{"HookShot"};
    static inline Signal<PlayerControl::JumpOutData> PlayerJumped{"PlayerJumped"};
    static inline Signal<> AttachmentStarted{"AttachmentStarted"};
    static inline Signal<const Data::CarData*> AttachmentComplete{"AttachmentComplete"};
    static inline Signal<glm::vec3> PlayerPositionChanged{"PlayerPositionChanged"};
    static inline Signal<float> PlayerTilt{"PlayerTilt"};
    static inline Signal<float> AttachedCarSpeed{"AttachedCarSpeed"};
    static inline Signal<glm::vec3> SpawnExplosion{"SpawnExplosion"};
    static inline Signal<glm::vec3> SpawnFlyingAwayCube{"SpawnFlyingAwayCube"};
    static inline Signal<glm::vec3> SpawnCloudParticle{"SpawnCloudParticle"};
    static inline Signal<glm::vec3> SpawnHitACarParticle{"SpawnHitACarParticle"};
    static inline Signal<> PlaySoundIndestObst{"PlaySoundIndestObst"};
    static inline Signal<> TapOnLockedCar{"TapOnLockedCar"};
    static inline Signal<> HideHighlight{"HideHighlight"};
    static inline Signal<UI::CellData> CarCellCentered{"CarCellCentered"};
    static inline Signal<UI::CellData> CarCellUnCentered{"CarCellUnCentered"};
    static inline Signal<> ShowCarPreview{"ShowCarPreview"};
    static inline Signal<> HideCarPreview{"HideCarPreview"};
    static inline Signal<float> MoveCarPreview{"MoveCarPreview"};
    static inline Signal<std::string> CurrentCarChanged{"CurrentCarChanged"};
    static inline Signal<const Data::CarData*> SetupSpawnCar{"SetupSpawnCar"};
    static inline Signal<std::string> CarUnlocked{"CarUnlocked"};
    static inline Signal<std::string> SelectCar{"SelectCar"};
    static inline Signal<> ScrollPreviewPrev{"ScrollPreviewPrev"};
    static inline Signal<> ScrollPreviewNext{"ScrollPreviewNext"};
    static inline Signal<> DebugIsPaused{"DebugIsPaused"};
    static inline Signal<> DebugIsUnPaused{"DebugIsUnPaused"};
    static inline Signal<> UnlockAllCars{"UnlockAllCars"};
    static inline Signal<> SlowMotionReset{"SlowMotionReset"};
    static inline Signal<> SetSlowMotion{"SetSlowMotion"};
    static inline Signal<> SetTrail{"SetTrail"};
    static inline Signal<> AddDestroyValueCount{"AddDestroyValueCount"};
    static inline Signal<> AddAttachValueCount{"AddAttachValueCount"};
    static inline Signal<> AddCrashCarValueCount{"AddCrashCarValueCount"};
    static inline Signal<int> CurrencyIncrease{"CurrencyIncrease"};
    static inline Signal<std::string> CarNames{"CarNames"};
    static inline Signal<std::string> CarID{"CarID"};

    struct Entry {
        const char* name;
        uint64_t (*fireCount)();
    };
    // All 63 signals in declaration order, for reports.
    static const std::vector<Entry>& All();
};

}  // namespace GM
