#include "progression/PlayerProfile.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "flow/Hub.h"
#include "progression/PlayerDataFile.h"

namespace Profile {
namespace {

const std::string kNoCar;

engine::Routine FrameReset(bool& savedThisFrame) {
    for (;;) {
        savedThisFrame = false;
        co_await engine::NextFrame{};
    }
}

// Room for every car id of the catalogue (8 cars today), so a steal during a
// run adds its id to the unlocked lists without growing them.
constexpr size_t kUnlockedCarRoom = 32;

void KeepUnlockRoom(PlayerData& data) {
    data.UnlockedCars.Items.reserve(kUnlockedCarRoom);
    data.UnlockedCarsList.Items.reserve(kUnlockedCarRoom);
}

}  // namespace

std::filesystem::path PlayerProfile::DirPath() {
    return std::filesystem::path(engine::Application::PersistentDataPath()) / "Data";
}

std::filesystem::path PlayerProfile::FullPath() { return DirPath() / "PlayerData.dat"; }

// A save killed midway leaves its temporary file behind (the save file itself
// is intact); such leftovers are removed at start-up.
static void RemoveStaleTemporaries() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PlayerProfile::DirPath(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("PlayerData.dat.tmp-", 0) == 0) std::filesystem::remove(entry.path(), ec);
    }
}

void PlayerProfile::Init() {
    _loadedPreviously = false;
    RemoveStaleTemporaries();
    LoadData();  // the reader gives null collections back empty: no post-processing left
    _loadedPreviously = true;
    _savedThisFrame = false;
    if (engine::Engine::HasCurrent()) engine::Engine::Current().Routines().Start(FrameReset(_savedThisFrame), nullptr);
    if (!_listening) {
        _listening = true;
        engine::Application::OnFocusChanged([](bool focused) {
            if (!focused) SaveData();
        });
        engine::Application::OnPauseChanged([](bool paused) {
            if (paused) SaveData();
        });
        // A desktop user expects progress to survive closing the game.
        engine::Application::OnQuit([] { SaveData(); });
    }
}

const std::string& PlayerProfile::CurrentCar() { return _data.CurrentCar ? *_data.CurrentCar : kNoCar; }

void PlayerProfile::SetCurrentCar(const std::string& id) {
    _data.CurrentCar = id;
    GM::Hub::CurrentCarChanged.Fire(id);
}

void PlayerProfile::UnlockCar(const std::string& id) {
    _data.UnlockedCars.Add(id);
    // A list shorter than the set (an older record) must not take an id it already holds.
    StringList& list = _data.UnlockedCarsList;
    if (list.Count() < _data.UnlockedCars.Count() && std::find(list.Items.begin(), list.Items.end(), id) == list.Items.end())
        list.Add(id);
    SetCurrentCar(id);
}

bool PlayerProfile::UnlockedListAgreesWithSet() {
    // As long as the set, with every id of the set in it: then each id is there once.
    const std::vector<std::string>& list = _data.UnlockedCarsList.Items;
    if (list.size() != _data.UnlockedCars.Count()) return false;
    for (const std::string& id : _data.UnlockedCars.Items)
        if (std::find(list.begin(), list.end(), id) == list.end()) return false;
    return true;
}

bool PlayerProfile::RebuildUnlockedList(const std::vector<std::string>& catalogueOrder) {
    if (UnlockedListAgreesWithSet()) return false;
    // Built afresh, so its counters are those of a list that got these ids one by one:
    // the stored file reads back as exactly this record.
    StringList rebuilt;
    for (const std::string& id : catalogueOrder)
        if (_data.UnlockedCars.Contains(id) &&
            std::find(rebuilt.Items.begin(), rebuilt.Items.end(), id) == rebuilt.Items.end())
            rebuilt.Add(id);
    // Ids the catalogue no longer lists stay unlocked; they follow in the set's order.
    for (const std::string& id : _data.UnlockedCars.Items)
        if (std::find(rebuilt.Items.begin(), rebuilt.Items.end(), id) == rebuilt.Items.end()) rebuilt.Add(id);
    _data.UnlockedCarsList = std::move(rebuilt);
    KeepUnlockRoom(_data);
    return true;
}

void PlayerProfile::LoadData() {
    LoadResult r = LoadFromFile(FullPath());
    if (r.status == LoadResult::Status::Failed)
        engine::Log::Warning("PlayerProfile:: Failed to load player data (" + r.error + "). Using new instance");
    _data = r.status == LoadResult::Status::Loaded ? std::move(r.data) : PlayerData{};
    KeepUnlockRoom(_data);
}

void PlayerProfile::SaveData() {
    if (!_loadedPreviously || _savedThisFrame) return;
    std::error_code ec;
    std::filesystem::create_directories(DirPath(), ec);
    if (ec) {
        engine::Log::Warning("PlayerProfile:: Failed to save player data: cannot create the folder " +
                             DirPath().string() + ": " + ec.message());
        return;
    }
    const SaveResult r = SaveToFile(FullPath(), _data);
    if (!r) engine::Log::Warning("PlayerProfile:: Failed to save player data: " + r.error);
    _savedThisFrame = true;
}

void PlayerProfile::ResetForTests() {
    _data = PlayerData{};
    _loadedPreviously = false;
    _savedThisFrame = false;
}

}  // namespace Profile
