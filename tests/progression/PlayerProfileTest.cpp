/*
 * Checks the stored player record through its whole life: the defaults of a first start, the
 * moments it is written, how it reads back, and how unlocked cars are kept both as a set and as an
 * ordered list. The fixture points the engine's persistent data path at a directory of the test's
 * own, so the files on disk can be inspected directly. The profile is reached through static
 * calls, so a restart is played by ResetForTests followed by Init, which reads the file again.
 * Saves are provoked by focus, pause and quit notifications, and frames are advanced between them
 * because a frame allows one save at most.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "flow/Hub.h"
#include "progression/PlayerDataFile.h"
#include "progression/PlayerProfile.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using Profile::PlayerProfile;

namespace {

class PlayerProfileTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    fs::path dir;

    void SetUp() override {
        // The test name in the path keeps one test's files from being found by another in the same
        // run.
        dir = fs::path(::testing::TempDir()) / ("profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run may have left, since TearDown would not have run
        // then. A missing directory is not an error for remove_all.
        fs::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(PlayerProfileTest, FirstStartHasTheDefaultsAndWritesNothingUntilFocusIsLost) {
    engine::LogCapture log;
    PlayerProfile::Init();
    // Compares the whole record with a value-initialised one, so a field added to the record is
    // covered as far as its equality operator looks at it.
    EXPECT_EQ(PlayerProfile::Data(), Profile::PlayerData{});
    EXPECT_EQ(PlayerProfile::CurrentRecordValue(), -1000);
    EXPECT_EQ(PlayerProfile::ChallangeSessionCounter(), 11);
    // A missing file is a normal first start and stays silent, unlike a damaged one, which warns.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    world.Frames(3);
    EXPECT_FALSE(fs::exists(PlayerProfile::FullPath()));
    engine::Application::NotifyFocus(true);  // regaining focus does nothing
    EXPECT_FALSE(fs::exists(PlayerProfile::FullPath()));
    engine::Application::NotifyFocus(false);
    // Spells the path out instead of using FullPath, so a change of folder or file name fails
    // here.
    EXPECT_TRUE(fs::exists(dir / "Data" / "PlayerData.dat"));
}

TEST_F(PlayerProfileTest, AtMostOneSavePerFrame) {
    PlayerProfile::Init();
    world.Frames(1);
    PlayerProfile::SetInGameCurrency(5);
    engine::Application::NotifyFocus(false);
    PlayerProfile::SetInGameCurrency(6);
    engine::Application::NotifyPause(true);  // same frame: not written again
    // The balance in memory is already 6, but the file keeps the 5 of the frame's first save.
    EXPECT_EQ(Profile::LoadFromFile(PlayerProfile::FullPath()).data.InGameCurrency, 5);
    // A new frame lets the next save through. The 6 is not set again, which shows that the skipped
    // save lost nothing in memory.
    world.Frames(1);
    engine::Application::NotifyPause(true);
    EXPECT_EQ(Profile::LoadFromFile(PlayerProfile::FullPath()).data.InGameCurrency, 6);
}

TEST_F(PlayerProfileTest, SavedRecordIsLoadedAtTheNextStart) {
    PlayerProfile::Init();
    PlayerProfile::UnlockCar("a");
    PlayerProfile::SetCurrentRecordValue(1234);
    engine::Application::NotifyQuit();
    // Drops the state in memory, so the values checked below can only come from the file.
    PlayerProfile::ResetForTests();
    engine::LogCapture log;
    PlayerProfile::Init();
    EXPECT_EQ(PlayerProfile::CurrentRecordValue(), 1234);
    EXPECT_TRUE(PlayerProfile::IsCarUnlocked("a"));
    // Car ids are compared with case, so "A" is a different car from "a".
    EXPECT_FALSE(PlayerProfile::IsCarUnlocked("A"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(PlayerProfileTest, DamagedFilesLoadAsDefaultsWithTheWarningAndAreReplacedAtTheNextSave) {
    // Filled with values unlike the defaults, so that a half-read truncated file would show up as
    // a difference from an empty record.
    Profile::PlayerData rich;
    rich.InGameCurrency = 77;
    rich.UnlockedCars.Add("x");
    rich.UnlockedCarsList.Add("x");
    const std::vector<uint8_t> good = Profile::Encode(rich);
    Profile::PlayerData foreignData;
    std::vector<uint8_t> foreign = Profile::Encode(foreignData);
    // Same length class name, another class: "Profile.PlayerData" -> "Profile.PlayerDatb".
    const std::string name = "Profile.PlayerData";
    auto at = std::search(foreign.begin(), foreign.end(), name.begin(), name.end());
    ASSERT_NE(at, foreign.end());
    // Overwrites only the last of the 18 characters, index 17, so the rest of the encoding keeps
    // its offsets.
    at[name.size() - 1] = 'b';
    std::vector<uint8_t> random(300);
    // A fixed formula rather than a generator gives the same bytes in every run: 1 for index 0,
    // 223 for index 1.
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<uint8_t>((i * 7919u + 13u) >> 3);

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"random bytes", random},
        {"another class", foreign},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        PlayerProfile::ResetForTests();
        // An output stream creates the file but not its folder, so the folder has to exist first.
        fs::create_directories(dir / "Data");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Init reads it.
        std::ofstream(PlayerProfile::FullPath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        engine::LogCapture log;
        PlayerProfile::Init();
        EXPECT_EQ(PlayerProfile::Data(), Profile::PlayerData{}) << c.what;
        // Stops the test if the count is wrong, because the next line indexes the captured lines.
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.what;
        const std::string& w = log.Lines()[0].text;
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        EXPECT_EQ(w.rfind("PlayerProfile:: Failed to load player data (", 0), 0u) << w;
        EXPECT_NE(w.find("). Using new instance"), std::string::npos) << w;
        // Gives each case a frame of its own, so the limit of one save per frame cannot swallow
        // this save.
        world.Frames(1);
        engine::Application::NotifyPause(true);
        EXPECT_EQ(Profile::LoadFromFile(PlayerProfile::FullPath()).status, Profile::LoadResult::Status::Loaded)
            << c.what;
    }
}

TEST_F(PlayerProfileTest, AStartRemovesTemporariesThatAKilledSaveLeftBehind) {
    fs::create_directories(dir / "Data");
    std::ofstream(dir / "Data" / "PlayerData.dat.tmp-abc123") << "half a save";
    // A neighbour in the same folder shows that the clean-up goes by name and does not empty the
    // folder.
    std::ofstream(dir / "Data" / "notes.txt") << "not ours";
    PlayerProfile::Init();
    EXPECT_FALSE(fs::exists(dir / "Data" / "PlayerData.dat.tmp-abc123"));
    EXPECT_TRUE(fs::exists(dir / "Data" / "notes.txt"));
}

TEST_F(PlayerProfileTest, UnlockKeepsTheOrderAndAlwaysMakesTheCarCurrent) {
    PlayerProfile::Init();
    std::vector<std::string> changed;
    // The handler holds a reference to the local vector, so the subscription is disposed of before
    // the test ends.
    auto sub = GM::Hub::CurrentCarChanged.Subscribe([&](const std::string& id) { changed.push_back(id); });
    PlayerProfile::UnlockCar("A");
    PlayerProfile::UnlockCar("B");
    PlayerProfile::UnlockCar("C");
    PlayerProfile::UnlockCar("A");
    sub.Dispose();
    EXPECT_EQ(PlayerProfile::UnlockedCarsList().Items, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(PlayerProfile::TotalUnlockedCars(), 3);
    EXPECT_EQ(PlayerProfile::CurrentCar(), "A");
    // Unlocking "A" again adds nothing to the list but still announces the car: four events for
    // three cars.
    EXPECT_EQ(changed, (std::vector<std::string>{"A", "B", "C", "A"}));
}

TEST_F(PlayerProfileTest, AnUnlockOrderThatDisagreesWithTheSetIsRebuiltInCatalogueOrder) {
    using Ids = std::vector<std::string>;
    const Ids catalogue{"A", "B", "C", "D"};
    // The list stands only if it holds the ids of the set, each once. Otherwise it is rebuilt from
    // the set in catalogue order, with ids unknown to the catalogue at the end: {"Y", "B"} becomes
    // {"B", "Y"}.
    const struct {
        const char* what;
        Ids set, list, expected;
        bool rebuilt;
    } cases[] = {
        {"agrees in another order: the unlock order stands", {"A", "C"}, {"C", "A"}, {"C", "A"}, false},
        {"empty list", {"C", "A"}, {}, {"A", "C"}, true},
        {"shorter list", {"A", "B", "C"}, {"B"}, {"A", "B", "C"}, true},
        {"an id twice", {"A", "B"}, {"A", "A"}, {"A", "B"}, true},
        {"an id the set lacks", {"A"}, {"A", "Z"}, {"A"}, true},
        {"an id the catalogue lacks follows", {"Y", "B"}, {}, {"B", "Y"}, true},
    };
    for (const auto& c : cases) {
        PlayerProfile::ResetForTests();
        // Fills the two containers directly, since UnlockCar would not produce a list that
        // disagrees with the set.
        for (const std::string& id : c.set) PlayerProfile::UnlockedCars().Add(id);
        for (const std::string& id : c.list) PlayerProfile::UnlockedCarsList().Add(id);
        EXPECT_EQ(PlayerProfile::RebuildUnlockedList(catalogue), c.rebuilt) << c.what;
        EXPECT_EQ(PlayerProfile::UnlockedCarsList().Items, c.expected) << c.what;
        // What is stored reads back as the record in memory.
        const Profile::PlayerData& d = PlayerProfile::Data();
        EXPECT_EQ(Profile::Decode(Profile::Encode(d)), d) << c.what;
    }
}

TEST_F(PlayerProfileTest, UnlockingNeverAppendsAnIdTheUnlockOrderHolds) {
    PlayerProfile::Init();
    for (const char* id : {"A", "B", "C"}) PlayerProfile::UnlockedCars().Add(id);
    PlayerProfile::UnlockedCarsList().Add("A");  // an older record: the list lags behind the set
    // "A" is in both containers, so repeating the unlock leaves the list at one entry. It does not
    // bring in the missing "B" and "C" either; that is left to RebuildUnlockedList.
    for (int start = 0; start < 3; ++start) PlayerProfile::UnlockCar("A");
    EXPECT_EQ(PlayerProfile::UnlockedCarsList().Items, (std::vector<std::string>{"A"}));
    PlayerProfile::UnlockCar("D");
    EXPECT_EQ(PlayerProfile::UnlockedCarsList().Items, (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(PlayerProfile::CurrentCar(), "D");
}

}  // namespace
