/*
 * Drives the road generator in a small headless scene and checks that its chain of three segments
 * stays whole as a player position moves along z. Control goes in through Hub events:
 * GenerateLevel builds the road, PlayerSpawned starts recycling, PlayerPositionChanged moves the
 * road on and LevelCleanUp takes it down. Frames must run after a position is published before the
 * result is read. Drive is the long run shared by the two scenario tests, which judge the
 * DriveResult it fills; the last test checks content alone, without a generator.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "core/pooling/PoolingExt.h"
#include "engine/content/ContentBuilder.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "road/ChainCheck.h"
#include "road/obstacle/ObstacleData.h"
#include "road/RandomRoadGenerator.h"
#include "road/Road.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "support/AllocationCounter.h"
#include "support/TestWorld.h"

namespace {

using Generator::RandomRoadGenerator;
using GM::Hub;

// The pooler and the generator as the game scene has them.
const char* kRoadScene = R"({"scene": "road", "objects": [
  {"name": "Pooler", "components": [{"type": "GenericPooler"}]},
  {"name": "RoadGenerator", "components": [{"type": "RandomRoadGenerator", "fields": {
      "_roadDataList": ["@road/RoadDataListStart", "@road/RoadDataListFar"]}}]}]})";

class RoadGeneratorTest : public ::testing::Test {
protected:
    // Owns the scene; gen is only a pointer into it, set by Load.
    Tests::TestWorld world;
    RandomRoadGenerator* gen = nullptr;

    // The profile is static state, so it is reset, and the tutorial flag set, before the scene
    // loads and the first frame runs the Start that depends on it.
    void Load(bool tutorialDone) {
        Profile::PlayerProfile::ResetForTests();
        Profile::PlayerProfile::SetIsTutorialDone(tutorialDone);
        // One file per test and process: ctest runs tests in parallel.
        const std::string file = ::testing::TempDir() + "/road-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                 std::to_string(::getpid()) + ".scene.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it.
        std::ofstream(file) << kRoadScene;
        engine::LoadSceneFile(world.Scene(), world.engine.Assets(), file);
        gen = world.Scene().FindObjectOfType<RandomRoadGenerator>();
        ASSERT_NE(gen, nullptr);
        world.Frames(1);  // Start: the tutorial distance
    }
};

TEST_F(RoadGeneratorTest, InitialRoadIsThreeSegmentsSpacedBy99_9AndIdleUntilThePlayerSpawns) {
    Load(true);
    Hub::GenerateLevel.Fire();
    const auto& roads = gen->SpawnedRoads();
    ASSERT_EQ(roads.size(), 3u);
    EXPECT_FLOAT_EQ(roads[0]->Position().z, 0);
    EXPECT_FLOAT_EQ(roads[1]->Position().z, 99.9f);
    EXPECT_FLOAT_EQ(roads[2]->Position().z, 199.8f);
    // Three segments of 99.9 put the next free origin at 299.7.
    EXPECT_NEAR(gen->NextPosition().z, 299.7f, 1e-3);
    EXPECT_EQ(roads[0]->Prev(), nullptr);
    EXPECT_EQ(roads[0]->Next(), roads[1]);
    EXPECT_EQ(roads[2]->Prev(), roads[1]);
    EXPECT_EQ(Levels::ChainCheck::Roads(roads), "");
    EXPECT_FALSE(gen->IsActive());
    // At z 1000 all three origins are far more than 100 behind, so only the idle state can keep
    // the road unchanged.
    Hub::PlayerPositionChanged.Fire({0, 0, 1000});
    world.Frames(2);
    EXPECT_EQ(roads.size(), 3u) << "nothing is recycled before the player spawns";
}

TEST_F(RoadGeneratorTest, RecyclesOnlyBeyondTheDespawnDistanceBehind) {
    Load(true);
    Hub::GenerateLevel.Fire();
    Hub::PlayerSpawned.Fire(nullptr);
    Levels::Road* first = gen->SpawnedRoads()[0];
    Hub::PlayerPositionChanged.Fire({0, 0, 100});  // exactly 100 ahead of the first origin
    world.Frames(2);
    EXPECT_EQ(gen->SpawnedRoads()[0], first);
    // The limit is strict: a distance of 100 keeps the segment, 100.01 gives it up.
    Hub::PlayerPositionChanged.Fire({0, 0, 100.01f});
    world.Frames(2);
    ASSERT_EQ(gen->SpawnedRoads().size(), 3u);
    // The recycled object may come back from its pool as the newest segment, so only the front
    // place is compared.
    EXPECT_NE(gen->SpawnedRoads()[0], first);
    EXPECT_EQ(gen->SpawnedRoads()[0]->Prev(), nullptr);
    // The new first segment must have dropped its links to the one that left, lane by lane as well
    // as for the road as a whole.
    for (int i = 0; i < gen->SpawnedRoads()[0]->Markup()->LaneCount(); ++i)
        EXPECT_EQ((*gen->SpawnedRoads()[0]->Markup())[i]->PrevLane(), nullptr);
    Hub::PlayerPositionChanged.Fire({0, 0, 299.8f + 100.5f});  // two segments fall behind at once
    world.Frames(1);
    EXPECT_EQ(gen->SpawnedRoads().size(), 3u);
    EXPECT_EQ(Levels::ChainCheck::Roads(gen->SpawnedRoads()), "");
}

struct DriveResult {
    std::vector<int> rerollAtRecycled;  // recycled-segment count at each colour change
    float firstFarOrigin = -1;          // origin of the first segment from the second list
    bool farBeforeThreshold = false;
};

// Returns void because ASSERT macros need it, and so reports through r. A failed ASSERT leaves
// only this function: the caller goes on with whatever r holds by then.
void Drive(Tests::TestWorld& world, RandomRoadGenerator& gen, float threshold, DriveResult& r) {
    Hub::GenerateLevel.Fire();
    Hub::PlayerSpawned.Fire(nullptr);
    const auto* farList = world.engine.Assets().Load<Generator::RoadDataList>("road/RoadDataListFar").ListRoadSegment().data();
    const size_t farCount = world.engine.Assets().Load<Generator::RoadDataList>("road/RoadDataListFar").ListRoadSegment().size();
    // Tells the lists apart by the address of the data, so an entry present in both lists would
    // count as far.
    auto isFar = [&](const Generator::RoadData* d) {
        for (size_t k = 0; k < farCount; ++k)
            if (farList[k] == d) return true;
        return false;
    };
    int recycled = 0;
    int rerolls = gen.ColorRerolls();
    float nextZ = gen.NextPosition().z;
    for (float z = 0; z <= 6000; z += 0.5f) {  // 30 units per second at 60 frames
        Hub::PlayerPositionChanged.Fire({0, 0, z});
        world.Frames(1);
        const auto& roads = gen.SpawnedRoads();
        ASSERT_EQ(roads.size(), 3u) << "at z " << z;
        // The tolerance allows for rounding in origins summed as floats, whose step near 6000 is
        // about 0.0005.
        for (size_t k = 1; k < roads.size(); ++k)
            ASSERT_NEAR(roads[k]->Position().z - roads[k - 1]->Position().z, 99.9f, 1e-2) << "at z " << z;
        ASSERT_EQ(Levels::ChainCheck::Roads(roads), "") << "at z " << z;
        // The next free origin moves with each placement, which makes it a sign of recycling that
        // object identity cannot give. Steps of 0.5 are far shorter than a segment, so one change
        // stands for one segment.
        if (gen.NextPosition().z != nextZ) {  // pooled segments come back as the same objects
            ++recycled;
            nextZ = gen.NextPosition().z;
            const Levels::Road* newest = roads.back();
            if (isFar(newest->GetRoadData())) {
                // Origins here are never negative, so -1 means no far segment has been seen yet.
                if (r.firstFarOrigin < 0) r.firstFarOrigin = newest->Position().z;
                if (newest->Position().z < threshold - 1e-3f) r.farBeforeThreshold = true;
            } else if (r.firstFarOrigin >= 0) {
                ADD_FAILURE() << "back to the first list at " << newest->Position().z;
            }
        }
        // Checked after the recycled count goes up, so a colour change includes the segment placed
        // in the same frame; the other way round the first entry would be 7, not 8.
        if (gen.ColorRerolls() != rerolls) {
            rerolls = gen.ColorRerolls();
            r.rerollAtRecycled.push_back(recycled);
        }
        // A segment is returned before its replacement is taken, so no pool
        // ever holds more segments than the road does.
        for (const Levels::Road* road : roads) {
            const engine::Template* tpl = road->GetRoadData()->Prefab();
            // With three segments of one kind on the road, taking a fourth before returning one
            // would raise the total to 4.
            ASSERT_LE(Pooling::PoolingExt::GetGenericPooler()->GetTotalObjectCount(tpl), 3) << "at z " << z;
        }
    }
}

TEST_F(RoadGeneratorTest, AScenarioOf6000UnitsKeepsTheRoadWholeAndSwitchesColoursAndListsOnTime) {
    Load(true);
    DriveResult r;
    Drive(world, *gen, 2000, r);
    ASSERT_GE(r.rerollAtRecycled.size(), 3u);
    EXPECT_EQ(r.rerollAtRecycled[0], 8);  // the count starts at 3 and must exceed 10
    // A gap of 11 fits a count that restarts at 0, as 11 is the first value above 10.
    for (size_t k = 1; k < r.rerollAtRecycled.size(); ++k)
        EXPECT_EQ(r.rerollAtRecycled[k] - r.rerollAtRecycled[k - 1], 11);
    EXPECT_FALSE(r.farBeforeThreshold);
    // Twenty segments reach 1998, still short of 2000; the twenty-first step gives 21 x 99.9 =
    // 2097.9.
    EXPECT_NEAR(r.firstFarOrigin, 2097.9f, 0.1f);  // the first origin at or past 2000
}

TEST_F(RoadGeneratorTest, WithTheTutorialNotDoneTheSecondListStartsAt1800) {
    Load(false);
    DriveResult r;
    Drive(world, *gen, 1800, r);
    EXPECT_FALSE(r.farBeforeThreshold);
    // 18 x 99.9 = 1798.2 falls just short of 1800, so the switch shows at 19 x 99.9 = 1898.1.
    EXPECT_NEAR(r.firstFarOrigin, 1898.1f, 0.1f);
}

TEST_F(RoadGeneratorTest, RecyclingAndPlacingWarmSegmentsDoesNotAllocate) {
    Load(true);
    // As the game scene's prewarmer does: three of each segment kind.
    for (const char* list : {"road/RoadDataListStart", "road/RoadDataListFar"})
        for (const Generator::RoadData* d : world.engine.Assets().Load<Generator::RoadDataList>(list).ListRoadSegment())
            Pooling::PoolingExt::SustainPool(d->Prefab(), 3, {0, 0, 0});
    // and enough obstacles of each kind for three segments' worth.
    for (const auto* o : world.engine.Assets().Load<Obstacle::DestructableObstacleDataList>("obstacles/DestructableObstacleDataList").DestructableObstacleList())
        Pooling::PoolingExt::SustainPool(o->Prefab(), 9, {0, 0, 0});
    for (const auto* o : world.engine.Assets().Load<Obstacle::IndestructableObstacleDataList>("obstacles/IndestructableObstacleDataList").IndestructableObstacleList())
        Pooling::PoolingExt::SustainPool(o->Prefab(), 9, {0, 0, 0});
    Hub::GenerateLevel.Fire();
    Hub::PlayerSpawned.Fire(nullptr);
    float z = 0;
    // The origin at 2097.9 is placed once the player passes about 1898, so by 2500 all three
    // segments on the road come from the second list.
    for (; z < 2500; z += 0.5f) {  // past the switch to the second list
        Hub::PlayerPositionChanged.Fire({0, 0, z});
        world.Frames(1);
    }
    const float placedBefore = gen->NextPosition().z;
    long allocations = 0;
    {
        Tests::AllocationCounter counter;
        for (; z < 4500; z += 0.5f) {
            Hub::PlayerPositionChanged.Fire({0, 0, z});
            world.Frames(1);
        }
        // Read before the EXPECT macros below, whose own allocations must not be counted.
        allocations = counter.Count();
    }
    // Guards against a zero count from an idle road: 19 segments add only 1898.1, so at least 20
    // must have been placed.
    EXPECT_GT(gen->NextPosition().z - placedBefore, 1900) << "segments were recycled and placed meanwhile";
    EXPECT_EQ(allocations, 0);
}

TEST_F(RoadGeneratorTest, LevelCleanUpReturnsEverySegmentAndStopsTheGenerator) {
    Load(true);
    Hub::GenerateLevel.Fire();
    Hub::PlayerSpawned.Fire(nullptr);
    // A copy, since clean-up empties the generator's own list. The pointers stay usable because
    // segments go back to their pools and are not destroyed.
    std::vector<Levels::Road*> old = gen->SpawnedRoads();
    Hub::LevelCleanUp.Fire();
    EXPECT_TRUE(gen->SpawnedRoads().empty());
    EXPECT_FALSE(gen->IsActive());
    for (Levels::Road* road : old) {
        EXPECT_FALSE(road->IsCommissioned());
        EXPECT_FALSE(road->GetSceneObject().ActiveSelf());
        EXPECT_EQ(road->Markup()->Next(), nullptr);
        EXPECT_EQ(road->Markup()->Prev(), nullptr);
    }
    // A second level must build a whole road from the returned segments, with no links left from
    // the first.
    Hub::GenerateLevel.Fire();
    EXPECT_EQ(gen->SpawnedRoads().size(), 3u);
    EXPECT_EQ(Levels::ChainCheck::Roads(gen->SpawnedRoads()), "");
}

}  // namespace

namespace {

// Indices drawn from one list's colours stay in force after the switch to the
// other list, so all colour data must have lists of the same lengths.
TEST(RoadContent, AllColourDataOfBothListsHaveListsOfTheSameLengths) {
    Tests::TestWorld w;
    std::vector<const Generator::ColorData*> colours;
    for (const char* list : {"road/RoadDataListStart", "road/RoadDataListFar"})
        for (const Generator::RoadData* d : w.engine.Assets().Load<Generator::RoadDataList>(list).ListRoadSegment())
            colours.push_back(d->GetColorData());
    // With no entries the loop below would not run and the test would pass without checking
    // anything.
    ASSERT_FALSE(colours.empty());
    // Comparing each entry with the first is enough to prove all lengths equal. If one list had
    // five materials and another three, a drawn index of 4 would run past the shorter one.
    for (const Generator::ColorData* c : colours) {
        EXPECT_EQ(c->MaterialsRoadAsphaltList().size(), colours[0]->MaterialsRoadAsphaltList().size()) << c->Path();
        EXPECT_EQ(c->MaterialsRoadMark().size(), colours[0]->MaterialsRoadMark().size()) << c->Path();
        EXPECT_EQ(c->MaterialsGroundColorList().size(), colours[0]->MaterialsGroundColorList().size()) << c->Path();
    }
}

}  // namespace
