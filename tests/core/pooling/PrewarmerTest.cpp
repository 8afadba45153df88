/*
 * Checks three ways of filling pools ahead of use: all at once at start, a few objects every other
 * frame, and in groups that each wait for their own number of frames. Each test describes a
 * prewarmer in JSON, instantiates it and follows the pool totals frame by frame.
 * PoolingExt::ShouldPreloadOverTime is shared by all tests as a static switch; PoolWorld sets it
 * back to true, so a test that turns it off does not affect the next.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "PoolTestSupport.h"
#include "core/pooling/AlternatePrewarmer.h"
#include "core/pooling/PoolingPreWarmPerFrame.h"
#include "core/pooling/PoolingPreWarmer.h"
#include "engine/log/Log.h"

namespace {

using Pooling::PoolingExt;

class PrewarmerTest : public ::testing::Test {
protected:
    // Must stay declared before the templates: their initializers register them in this world, and
    // the JSON setups refer to them by name.
    PoolTests::PoolWorld w;
    const engine::Template* cube = w.Probe("Cube");
    const engine::Template* ball = w.Probe("Ball");
    const engine::Template* cone = w.Probe("Cone");

    // Instantiates the prewarmer setup described by `json` (templates are "@test/<name>").
    engine::SceneObject& Make(const char* json) {
        // The template name is fixed, so a test calls this once; a second setup in the same test
        // is added under a name of its own.
        return w.AddTemplate("Setup", nlohmann::json::parse(json))->Instantiate(w.Scene());
    }
    // Both helpers count available and in-use objects together.
    int Generic(const engine::Template* t) { return w.pooler->GetTotalObjectCount(t); }
    int Auto(const engine::Template* t) { return w.autoPooler->GetTotalObjectCount(t); }
};

TEST_F(PrewarmerTest, PoolingPreWarmerFillsEveryListedPoolInItsStartFrameAndWarnsOfDuplicates) {
    // Opened before the setup is made, because the duplicate warning is already logged during
    // instantiation.
    engine::LogCapture log;
    engine::SceneObject& o = Make(R"({"name": "Prewarm", "components": [{"type": "PoolingPreWarmer", "fields": {
        "InitializeAtPos": [1, 2, 3],
        "_cookObjects": [
          {"Prefab": "@test/Cube", "NumberOfObjects": 3, "PoolType": "GenericPooler"},
          {"Prefab": "@test/Ball", "NumberOfObjects": 2, "PoolType": "AutoPooler"},
          {"Prefab": "@test/Cube", "NumberOfObjects": 5, "PoolType": "GenericPooler"},
          {"Prefab": "@test/Cone", "NumberOfObjects": 4, "PoolType": "None"}]}}]})");
    auto* prewarmer = o.GetComponent<Pooling::PoolingPreWarmer>();
    EXPECT_EQ(PoolingExt::GetPoolPreWarmer(), prewarmer);
    EXPECT_EQ(Pooling::PoolingPreWarmer::Instance(), prewarmer);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("PoolerPreWarmer:: Duplicate of prefab Cube. Only first one will be used"));
    EXPECT_EQ(prewarmer->Find(cube)->NumberOfObjects, 3);  // the first entry is kept
    EXPECT_EQ(Generic(cube), 0);  // nothing before its start

    w.Frames(1);
    // Each entry sets a target and does not add to the pool: 3 objects first, then up to 5, not 3
    // + 5 = 8.
    EXPECT_EQ(Generic(cube), 5);  // duplicates are applied too, in list order
    EXPECT_EQ(Auto(ball), 2);
    // An entry of type None is skipped without ending the list or logging a second warning.
    EXPECT_EQ(Generic(cone) + Auto(cone), 0);
    for (Pooling::IGenericPoolElement* e : w.PoolOf(*w.autoPooler, ball).AvailableElements)
        EXPECT_TRUE(e->UsesAutoPool());
    // InitializeAtPos is applied as a local position under the pool's holder.
    EXPECT_EQ(w.PoolOf(*w.pooler, cube).AvailableElements[0]->transform().LocalPosition(), glm::vec3(1, 2, 3));
}

TEST_F(PrewarmerTest, PerFrameWaitsItsFirstFramesThenMakesAFewObjectsEveryOtherFrame) {
    engine::SceneObject& o = Make(R"({"name": "Prewarm", "components": [{"type": "PoolingPreWarmPerFrame", "fields": {
        "_objectsPerFrame": 2, "_skipFirstFrames": 3,
        "_cookObjects": [{"Prefab": "@test/Cube", "NumberOfObjects": 6, "PoolType": "GenericPooler"}]}}]})");
    auto* prewarmer = o.GetComponent<Pooling::PoolingPreWarmPerFrame>();
    std::vector<int> counts;
    // With three frames skipped, the visits fall on frames 4, 6 and 8 and bring the total to 2, 4
    // and 6. Frame 9 is a pause, so the entry is still listed after the loop.
    for (int frame = 0; frame < 9; ++frame) {
        w.Frames(1);
        counts.push_back(Generic(cube));
    }
    // A lone entry is visited every other frame: each pass ends with a frame of its own.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 2, 2, 4, 4, 6, 6}));
    EXPECT_FALSE(prewarmer->Remaining().empty());  // a full pool still needs the visit that drops it
    w.Frames(1);
    EXPECT_TRUE(prewarmer->Remaining().empty());
    EXPECT_EQ(Generic(cube), 6);
}

TEST_F(PrewarmerTest, PerFrameWaitsWhilePreloadingOverTimeIsOff) {
    PoolingExt::ShouldPreloadOverTime = false;
    Make(R"({"name": "Prewarm", "components": [{"type": "PoolingPreWarmPerFrame", "fields": {
        "_objectsPerFrame": 10, "_skipFirstFrames": 0,
        "_cookObjects": [{"Prefab": "@test/Ball", "NumberOfObjects": 4, "PoolType": "AutoPooler"}]}}]})");
    // One second of frames, with no initial frames to skip, shows that the switch alone holds the
    // work back.
    w.Frames(60);
    EXPECT_EQ(Auto(ball), 0);
    PoolingExt::ShouldPreloadOverTime = true;
    // Two frames are enough to notice the switch and make one visit; a limit of 10 per visit
    // covers all 4 objects.
    w.Frames(2);
    EXPECT_EQ(Auto(ball), 4);
}

TEST_F(PrewarmerTest, PerFrameFinishesAPassThatHasBegunWhenPreloadingIsSwitchedOff) {
    Make(R"({"name": "Prewarm", "components": [{"type": "PoolingPreWarmPerFrame", "fields": {
        "_objectsPerFrame": 10, "_skipFirstFrames": 0,
        "_cookObjects": [{"Prefab": "@test/Cube", "NumberOfObjects": 2, "PoolType": "GenericPooler"},
                         {"Prefab": "@test/Ball", "NumberOfObjects": 2, "PoolType": "GenericPooler"}]}}]})");
    // Entries are visited from the end of the list, one per frame, so Ball is filled before Cube.
    w.Frames(1);  // the pass begins with the last entry
    EXPECT_EQ(Generic(ball), 2);
    EXPECT_EQ(Generic(cube), 0);
    // Switched off between the two visits of one pass. The switch holds back a new pass, not the
    // rest of the current one.
    PoolingExt::ShouldPreloadOverTime = false;
    w.Frames(1);  // and still visits the first one
    EXPECT_EQ(Generic(cube), 2);
}

TEST_F(PrewarmerTest, PerFrameAddsNothingToAPoolThatHoldsItsTargetAndDropsTheEntryAtItsFirstVisit) {
    w.pooler->SustainPool(cube, 3, {}, false);
    // Leaves 2 available and 1 in use. The target of 3 is compared with the total here, whereas
    // SustainPool compares its target with the available ones only; counting that way would create
    // a fourth object.
    w.pooler->InstantiateFromPool<PoolTests::PoolProbe>(cube);  // in-use objects count
    engine::SceneObject& o = Make(R"({"name": "Prewarm", "components": [{"type": "PoolingPreWarmPerFrame", "fields": {
        "_skipFirstFrames": 0,
        "_cookObjects": [{"Prefab": "@test/Cube", "NumberOfObjects": 3, "PoolType": "GenericPooler"}]}}]})");
    // Taken after the setup is made, since that creates objects too.
    const uint64_t created = w.Scene().CreatedCount();
    w.Frames(1);
    // A single visit both finds the pool full and drops the entry, with no extra visit as in the
    // case where objects had to be made.
    EXPECT_TRUE(o.GetComponent<Pooling::PoolingPreWarmPerFrame>()->Remaining().empty());
    w.Frames(5);
    EXPECT_EQ(w.Scene().CreatedCount(), created);
    EXPECT_EQ(Generic(cube), 3);
}

TEST_F(PrewarmerTest, PerFrameEndsOnAnEntryOfTypeNone) {
    engine::LogCapture log;
    Make(R"({"name": "Prewarm", "components": [{"type": "PoolingPreWarmPerFrame", "fields": {
        "_skipFirstFrames": 0,
        "_cookObjects": [{"Prefab": "@test/Cube", "NumberOfObjects": 3, "PoolType": "GenericPooler"},
                         {"Prefab": "@test/Cone", "NumberOfObjects": 3, "PoolType": "None"}]}}]})");
    // The list is walked from its end, so the None entry comes first and stops the routine before
    // Cube is reached. Ten frames with a single error show that it is not tried again.
    w.Frames(10);
    EXPECT_TRUE(log.Contains("pool type None names no pooler (Cone)"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(Generic(cube), 0);  // the routine ended before reaching it
}

TEST_F(PrewarmerTest, AlternateFillsGroupsAfterTheirFramesAndLogsWhenDone) {
    engine::LogCapture log;
    // The late group is listed first on purpose, to show that the skip counts decide the order. It
    // also repeats Cube with a target of 9, which must not be applied.
    engine::SceneObject& o = Make(R"({"name": "Prewarm",
      "components": [{"type": "AlternatePrewarmer", "fields": {
          "m_SpawnPosition": [0, -50, 0], "m_MaxItemsPerFrame": 1, "m_Data": ["#late", "#early"]}}],
      "children": [
        {"name": "Late", "id": "late", "components": [{"type": "AlternatePrewarmerData", "fields": {
            "m_SkipFrames": 4, "m_MaxPerFrame": 0,
            "m_PrewarmObjects": [{"Prefab": "@test/Ball", "NumberOfObjects": 6, "PoolType": "AutoPooler"},
                                 {"Prefab": "@test/Cube", "NumberOfObjects": 9, "PoolType": "GenericPooler"}]}}]},
        {"name": "Early", "id": "early", "components": [{"type": "AlternatePrewarmerData", "fields": {
            "m_SkipFrames": 1, "m_MaxPerFrame": 2,
            "m_PrewarmObjects": [{"Prefab": "@test/Cube", "NumberOfObjects": 3, "PoolType": "GenericPooler"}]}}]}]})");
    auto* prewarmer = o.GetComponent<Pooling::AlternatePrewarmer>();
    EXPECT_EQ(Pooling::AlternatePrewarmer::Instance(), prewarmer);

    std::vector<std::string> timeline;
    for (int frame = 0; frame < 8; ++frame) {
        w.Frames(1);
        // One string per frame, cubes before balls, so a failure prints the whole course of both
        // pools.
        timeline.push_back(std::to_string(Generic(cube)) + "/" + std::to_string(Auto(ball)));
    }
    // Groups go in the order of their frames, one entry visited per frame
    // (steps run at the end of each frame). The early group starts after one
    // counted frame with 2 objects per visit; the late one after 4 frames,
    // its whole remainder in one visit. An entry needs one more visit before
    // it is done.
    EXPECT_EQ(timeline, (std::vector<std::string>{"2/0", "3/0", "3/0", "3/6", "3/6", "3/6", "3/6", "3/6"}));
    // Unlike with PoolingPreWarmer, the repeated entry is left out altogether: the cubes stay at 3
    // and never grow towards 9.
    EXPECT_TRUE(log.Contains("Cube from Late is already in spawn list"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Preload completed. Time spent: "));
    // Nothing is left to visit, although the rejected Cube entry was never filled to its own
    // target.
    EXPECT_EQ(prewarmer->RemainingCount(), 0u);
    // The spawn position comes from the prewarmer, not from the group, and is local to the pool's
    // holder.
    EXPECT_EQ(w.PoolOf(*w.autoPooler, ball).AvailableElements[0]->transform().LocalPosition(), glm::vec3(0, -50, 0));
}

TEST_F(PrewarmerTest, AlternateNeitherWorksNorCountsFramesWhilePreloadingIsOff) {
    PoolingExt::ShouldPreloadOverTime = false;
    engine::SceneObject& o = Make(R"({"name": "Prewarm",
      "components": [{"type": "AlternatePrewarmer", "fields": {"m_MaxItemsPerFrame": 0, "m_Data": ["#g"]}}],
      "children": [{"name": "G", "id": "g", "components": [{"type": "AlternatePrewarmerData", "fields": {
          "m_SkipFrames": 2,
          "m_PrewarmObjects": [{"Prefab": "@test/Cube", "NumberOfObjects": 4, "PoolType": "GenericPooler"}]}}]}]})");
    auto* prewarmer = o.GetComponent<Pooling::AlternatePrewarmer>();
    // More than ten times the two frames to skip, so any counting while switched off would show in
    // PassedFrames.
    w.Frames(30);
    EXPECT_EQ(prewarmer->PassedFrames(), 0);
    EXPECT_EQ(Generic(cube), 0);
    PoolingExt::ShouldPreloadOverTime = true;
    // Two frames are counted for the skip and the third makes the visit. With no limit given for
    // the group, all 4 objects come at once.
    w.Frames(3);
    EXPECT_EQ(Generic(cube), 4);
}

TEST_F(PrewarmerTest, ASecondAlternatePrewarmerStaysIdle) {
    const char* json = R"({"name": "Prewarm",
      "components": [{"type": "AlternatePrewarmer", "fields": {"m_MaxItemsPerFrame": 0, "m_Data": ["#g"]}}],
      "children": [{"name": "G", "id": "g", "components": [{"type": "AlternatePrewarmerData", "fields": {
          "m_SkipFrames": 0,
          "m_PrewarmObjects": [{"Prefab": "@test/Cube", "NumberOfObjects": 2, "PoolType": "GenericPooler"}]}}]}]})";
    // The first one to be instantiated becomes the shared instance.
    auto* first = Make(json).GetComponent<Pooling::AlternatePrewarmer>();
    auto* second = w.AddTemplate("Setup2", nlohmann::json::parse(json))
                       ->Instantiate(w.Scene())
                       .GetComponent<Pooling::AlternatePrewarmer>();
    EXPECT_EQ(Pooling::AlternatePrewarmer::Instance(), first);
    // The second one is disabled before any frame runs, so it cannot start its own work on the
    // same pool.
    EXPECT_FALSE(second->Enabled());
    // Opened after both setups exist, so only messages from running frames count.
    engine::LogCapture log;
    w.Frames(5);
    EXPECT_EQ(Generic(cube), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    w.Scene().Destroy(first->GetSceneObject());
    w.Frames(1);
    // The idle second prewarmer is not promoted: the instance is empty once the first is gone.
    EXPECT_EQ(Pooling::AlternatePrewarmer::Instance(), nullptr);
}

}  // namespace
