/*
 * Checks the car catalogue and how selecting and unlocking cars changes the player's profile. The
 * fixture records the cars announced through SetupSpawnCar, while the tests load the game scene,
 * run a frame and fire Hub signals at it. The results are read from PlayerProfile, which is shared
 * static state and therefore has to be initialised before the scene starts. One test goes through
 * the saved file over several starts, and the last works on a bare list without a world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/content/ContentBuilder.h"
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "flow/Hub.h"
#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "cars/CarSelectionSystem.h"
#include "progression/PlayerDataFile.h"
#include "progression/PlayerProfile.h"
#include "support/TestWorld.h"

using Profile::PlayerProfile;

namespace {

class CarSelectionTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    Data::CarDataList* list = nullptr;
    std::vector<const Data::CarData*> spawnCars;
    SignalsFramework::Subscription sub;

    void SetUp() override {
        // Set before Init, so that the profile works from the temporary folder.
        engine::Application::SetPersistentDataPath(::testing::TempDir() + "/car-selection-unused");
        PlayerProfile::Init();
        list = &world.engine.Assets().Load<Data::CarDataList>("cars/CarDataList");
        sub = GM::Hub::SetupSpawnCar.Subscribe([this](const Data::CarData* c) { spawnCars.push_back(c); });
    }
    // The handler captures this fixture, so it must be disconnected before the fixture is
    // destroyed.
    void TearDown() override { sub.Dispose(); }
};

TEST_F(CarSelectionTest, TheCatalogueHasDistinctCarsWithTheInitialCarFirst) {
    ASSERT_GE(list->TotalCarCount(), 8);
    std::set<std::string> ids;
    for (const Data::CarData* c : list->AllCars()) {
        // insert reports false in second when the id is already in the set, so a duplicate fails
        // here and prints its id.
        EXPECT_TRUE(ids.insert(c->Id()).second) << c->Id();
        EXPECT_FALSE(c->NameCar().empty());
        EXPECT_LE(c->SpeedMin(), c->SpeedMax());
    }
    EXPECT_EQ(list->GetCarById("sedan"), list->AllCars().front());
    EXPECT_EQ(list->GetCarById("no such car"), nullptr);
}

TEST_F(CarSelectionTest, ANewProfileEndsItsFirstStartWithTheInitialCarUnlockedCurrentAndAnnounced) {
    engine::LoadSceneFile(world.Scene(), world.engine.Assets(), world.engine.Assets().FilePath("scenes/game.scene"));
    world.Frames(1);
    EXPECT_EQ(PlayerProfile::UnlockedCarsList().Items, (std::vector<std::string>{"sedan"}));
    EXPECT_EQ(PlayerProfile::CurrentCar(), "sedan");
    ASSERT_FALSE(spawnCars.empty());
    // Looks at the last announcement, so the scene may announce more than one car while starting.
    EXPECT_EQ(spawnCars.back(), list->GetCarById("sedan"));
}

TEST_F(CarSelectionTest, SelectionUnknownIdsAndUnlockAll) {
    engine::LoadSceneFile(world.Scene(), world.engine.Assets(), world.engine.Assets().FilePath("scenes/game.scene"));
    world.Frames(1);
    GM::Hub::SelectCar.Fire("nope");
    // An id missing from the catalogue is still announced, as null, so listeners of SetupSpawnCar
    // have to cope with a null car.
    EXPECT_EQ(spawnCars.back(), nullptr);

    // Unlocking also makes the car current. The repeat must not add a second entry to the list.
    GM::Hub::CarUnlocked.Fire("taxi");
    GM::Hub::CarUnlocked.Fire("taxi");  // a second steal of the same model
    EXPECT_EQ(PlayerProfile::UnlockedCarsList().Items, (std::vector<std::string>{"sedan", "taxi"}));
    EXPECT_EQ(PlayerProfile::CurrentCar(), "taxi");

    GM::Hub::UnlockAllCars.Fire();
    // Cars unlocked earlier keep their places and the rest follow in catalogue order, which leaves
    // the catalogue's last car as the current one.
    std::vector<std::string> expected{"sedan", "taxi"};
    for (const Data::CarData* c : list->AllCars())
        if (c->Id() != "sedan" && c->Id() != "taxi") expected.push_back(c->Id());
    EXPECT_EQ(PlayerProfile::UnlockedCarsList().Items, expected);
    EXPECT_EQ(PlayerProfile::CurrentCar(), list->AllCars().back()->Id());
    EXPECT_EQ(spawnCars.back(), list->AllCars().back());
    EXPECT_TRUE(list->AllCars().back()->IsUnlocked());
}

// An older record knows its unlocked cars only as a set: the unlock order was never
// stored. Every start must leave one entry per car, in catalogue order, and a file that
// reads back as the record in memory.
TEST(CarSelection, AnOlderRecordWithAnEmptyUnlockListIsRebuiltInCatalogueOrderAtEveryStart) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "car-selection-older-record";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Data");
    engine::Application::SetPersistentDataPath(dir.string());
    Profile::PlayerData older;
    older.UnlockedCars.Add("taxi");  // the set's own order is not the catalogue's
    older.UnlockedCars.Add("sedan");
    older.CurrentCar = "taxi";
    ASSERT_TRUE(Profile::SaveToFile(PlayerProfile::FullPath(), older));

    // The first start rebuilds the list from the older record, and the later ones read what the
    // start before them saved. A rebuild that appended on each start would show up as duplicates
    // in the second pass.
    for (int start = 1; start <= 3; ++start) {
        Tests::TestWorld world;
        // Drops the profile held in memory, so that Init has to read the file again as a real
        // start would.
        PlayerProfile::ResetForTests();
        PlayerProfile::Init();
        // Filtering the catalogue gives the expected order without writing it down here, so
        // reordering the catalogue does not break the test.
        std::vector<std::string> expected;
        for (const Data::CarData* c : world.engine.Assets().Load<Data::CarDataList>("cars/CarDataList").AllCars())
            if (c->Id() == "sedan" || c->Id() == "taxi") expected.push_back(c->Id());
        engine::LoadSceneFile(world.Scene(), world.engine.Assets(), world.engine.Assets().FilePath("scenes/game.scene"));
        world.Frames(1);
        EXPECT_EQ(PlayerProfile::UnlockedCarsList().Items, expected) << "start " << start;
        EXPECT_EQ(PlayerProfile::TotalUnlockedCars(), 2);
        EXPECT_EQ(PlayerProfile::CurrentCar(), "sedan");  // every start makes the initial car current
        // Losing focus makes the profile save itself, so the file read next is this start's state.
        engine::Application::NotifyFocus(false);
        const Profile::LoadResult stored = Profile::LoadFromFile(PlayerProfile::FullPath());
        ASSERT_EQ(stored.status, Profile::LoadResult::Status::Loaded) << stored.error;
        EXPECT_EQ(stored.data, PlayerProfile::Data()) << "start " << start;
    }
    PlayerProfile::ResetForTests();
    std::filesystem::remove_all(dir);
}

TEST(CarDataList, LaterCarWithTheSameIdWinsAndTheLookupIsBuiltOnce) {
    Data::CarData a, b, c;
    a._id = "x";
    b._id = "x";
    c._id = "y";
    Data::CarDataList list;
    list._allCars = {&a, &b};
    EXPECT_EQ(list.GetCarById("x"), &b);
    // The lookup was built by the first GetCarById, so c is in the list but not found by id until
    // InitLookup builds it again.
    list._allCars.push_back(&c);
    EXPECT_EQ(list.GetCarById("y"), nullptr);  // added after the first lookup
    list.InitLookup();
    EXPECT_EQ(list.GetCarById("y"), &c);
}

}  // namespace
