#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "progression/PlayerData.h"

namespace Profile {

// The one persistent record and its save file. Loaded once before the first
// scene; written when the application loses focus, is paused or quits, at
// most once per frame. Only the current car notifies (CurrentCarChanged).
class PlayerProfile {
public:
    // Loads the record from <persistent data>/Data/PlayerData.dat (defaults
    // when missing or damaged), starts the per-frame save reset and listens
    // to focus, pause and quit.
    static void Init();

    static bool IsTutorialDone() { return _data.IsTutoriaralDone; }
    static void SetIsTutorialDone(bool v) { _data.IsTutoriaralDone = v; }
    static const std::string& CurrentCar();
    // Stores the id and fires CurrentCarChanged, even when it did not change.
    static void SetCurrentCar(const std::string& id);
    static int TutorCounter() { return _data.TutorCounter; }
    static void SetTutorCounter(int v) { _data.TutorCounter = v; }
    static int CurrentRecordValue() { return _data.CurrentRecordValue; }
    static void SetCurrentRecordValue(int v) { _data.CurrentRecordValue = v; }
    static int LastRecordValue() { return _data.LastRecordValue; }
    static void SetLastRecordValue(int v) { _data.LastRecordValue = v; }
    static int CurrentValue() { return _data.CurrentValue; }
    static void SetCurrentValue(int v) { _data.CurrentValue = v; }
    // The player's sound switch; the audio layer applies it.
    static bool SoundEnabled() { return _data.SoundEnabled; }
    static void SetSoundEnabled(bool v) { _data.SoundEnabled = v; }
    static bool Hold() { return _data.Hold; }
    static void SetHold(bool v) { _data.Hold = v; }
    static bool SlowMotion() { return _data.SlowMotion; }
    static void SetSlowMotion(bool v) { _data.SlowMotion = v; }
    static int TotalUnlockedCars() { return static_cast<int>(_data.UnlockedCars.Count()); }
    static StringHashSet& UnlockedCars() { return _data.UnlockedCars; }
    static StringList& UnlockedCarsList() { return _data.UnlockedCarsList; }
    static bool FirstAppLaunch() { return _data.FirstAppLaunsh; }
    static void SetFirstAppLaunch(bool v) { _data.FirstAppLaunsh = v; }
    static int ChallangeSessionCounter() { return _data.ChallangeSessionCounter; }
    static void SetChallangeSessionCounter(int v) { _data.ChallangeSessionCounter = v; }
    static int ChallengeNumber() { return _data.ChallengeNuber; }
    static void SetChallengeNumber(int v) { _data.ChallengeNuber = v; }
    static int TaskDrivingDistance() { return _data.TaskDrivingDistance; }
    static void SetTaskDrivingDistance(int v) { _data.TaskDrivingDistance = v; }
    static int TaskDestroyObstacle() { return _data.TaskDestroyObstacle; }
    static void SetTaskDestroyObstacle(int v) { _data.TaskDestroyObstacle = v; }
    static int TaskHopOnCar() { return _data.TaskHopOnCar; }
    static void SetTaskHopOnCar(int v) { _data.TaskHopOnCar = v; }
    static int TaskDestroyCar() { return _data.TaskDestroyCar; }
    static void SetTaskDestroyCar(int v) { _data.TaskDestroyCar = v; }
    static int TaskStayOnCar() { return _data.TaskStayOnCar; }
    static void SetTaskStayOnCar(int v) { _data.TaskStayOnCar = v; }
    static int ProgressTaskDestroyObstacle() { return _data.ProgressTaskDestroyObstacle; }
    static void SetProgressTaskDestroyObstacle(int v) { _data.ProgressTaskDestroyObstacle = v; }
    static int ProgressTaskDestroyCar() { return _data.ProgressTaskDestroyCar; }
    static void SetProgressTaskDestroyCar(int v) { _data.ProgressTaskDestroyCar = v; }
    static int InGameCurrency() { return _data.InGameCurrency; }
    static void SetInGameCurrency(int v) { _data.InGameCurrency = v; }

    static std::filesystem::path DirPath();   // <persistent data>/Data
    static std::filesystem::path FullPath();  // DirPath/PlayerData.dat

    static bool IsCarUnlocked(const std::string& id) { return _data.UnlockedCars.Contains(id); }
    // Unlocks (appending to the unlock order when new) and makes it current.
    // An id the unlock order already holds is never appended again.
    static void UnlockCar(const std::string& id);
    // An older record may hold unlocked cars that its unlock order lacks, or
    // the same id twice. When the order is not exactly the set's ids once
    // each, it is rebuilt from the set in catalogue order (ids the catalogue
    // does not know follow in the set's order). True when it was rebuilt.
    static bool RebuildUnlockedList(const std::vector<std::string>& catalogueOrder);

    static void LoadData();
    static void SaveData();

    static const PlayerData& Data() { return _data; }
    // Forgets the loaded state and the record (test isolation).
    static void ResetForTests();

private:
    static bool UnlockedListAgreesWithSet();

    static inline PlayerData _data;
    static inline bool _loadedPreviously = false;
    static inline bool _savedThisFrame = false;
    static inline bool _listening = false;
};

}  // namespace Profile
