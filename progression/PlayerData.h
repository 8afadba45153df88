#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Profile {

// The unlocked-car set, kept the way the platform's hash set of strings keeps it so the
// save file carries the same numbers: the ids in the order they were added, a change
// counter (one per successful add) and the size of its internal table.
struct StringHashSet {
    std::vector<std::string> Items;
    int32_t Version = 0;
    int32_t Capacity = 0;  // 0 until the first add

    bool Contains(std::string_view id) const;
    // Adds the id unless it is already there; true when it was added.
    bool Add(const std::string& id);
    size_t Count() const { return Items.size(); }

    // Table size of a set that grew to `count` ids by adds alone.
    static int32_t CapacityFor(size_t count);

    bool operator==(const StringHashSet&) const = default;
};

// The unlocked-car list, kept the way the platform's list of strings keeps it: the ids
// in order, the storage capacity (0, then 4, doubling) and a change counter.
struct StringList {
    std::vector<std::string> Items;
    int32_t Capacity = 0;
    int32_t Version = 0;

    void Add(std::string id);
    size_t Count() const { return Items.size(); }

    bool operator==(const StringList&) const = default;
};

// Everything that outlives a run. Field names and order are those of the save file
// (spelling included: they are member names other readers of the file look for).
struct PlayerData {
    bool IsTutoriaralDone = false;
    bool SoundEnabled = true;
    bool Hold = false;
    bool SlowMotion = false;
    bool FirstAppLaunsh = true;
    int32_t CurrentRecordValue = -1000;  // negative so that any first run is a record
    int32_t LastRecordValue = 0;
    int32_t CurrentValue = 0;
    int32_t TutorCounter = 0;
    std::optional<std::string> CurrentCar;  // none while no car is selected
    StringHashSet UnlockedCars;
    StringList UnlockedCarsList;
    int32_t TaskDrivingDistance = 1000;
    int32_t TaskDestroyObstacle = 3;
    int32_t TaskHopOnCar = 3;
    int32_t TaskDestroyCar = 3;
    int32_t TaskStayOnCar = 5;
    int32_t ChallangeSessionCounter = 11;  // above 1 so the first start picks a task anew
    int32_t ChallengeNuber = 0;
    int32_t ProgressTaskDestroyObstacle = 0;
    int32_t ProgressTaskDestroyCar = 0;
    int32_t InGameCurrency = 0;

    bool operator==(const PlayerData&) const = default;
};

}  // namespace Profile
