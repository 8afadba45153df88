/*
 * Checks the life of pooled elements: created on demand, handed out, returned, reused and
 * destroyed. Most tests take probes from the generic pooler and then compare the pool's lists with
 * the scene's object counts. Others go through PoolingExt, which has to pick the right pooler, or
 * look at statistics, allocations and pool types read from content. Destroyed objects leave the
 * scene's count only when a frame runs, so tests run one before counting.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <glm/gtc/quaternion.hpp>

#include "PoolTestSupport.h"
#include "engine/log/Log.h"
#include "support/AllocationCounter.h"

namespace {

using Pooling::PoolingExt;
using PoolTests::PoolProbe;

class GenericPoolerTest : public ::testing::Test {
protected:
    // Must stay declared before the template, whose initializer already uses this world.
    PoolTests::PoolWorld w;
    const engine::Template* cube = w.Probe("Cube");
    // Looked up on each call because the pool does not exist when the fixture is built. PoolOf
    // dereferences the result of FindPool, so the tests call this only after the pooler has been
    // used with the template.
    Pooling::GenericPool& Pool() { return w.PoolOf(*w.pooler, cube); }
};

TEST_F(GenericPoolerTest, TakingFromAnEmptyPoolInstantiatesAndTakingAfterAReturnReusesTheObject) {
    const uint64_t before = w.Scene().CreatedCount();
    PoolProbe* a = w.pooler->InstantiateFromPool<PoolProbe>(cube);
    ASSERT_NE(a, nullptr);
    // Only "more than before" is checked, because the first take also creates the pool's holder
    // object.
    EXPECT_GT(w.Scene().CreatedCount(), before);
    EXPECT_TRUE(a->IsCommissioned());
    EXPECT_EQ(a->commissions, 1);
    EXPECT_EQ(a->PoolRef(), Pool().Id());
    EXPECT_FALSE(a->UsesAutoPool());

    // A return deactivates the object and puts it back under the pool's holder; it is not
    // destroyed, which is what lets the next take reuse it.
    a->Decommission(false);
    EXPECT_FALSE(a->IsCommissioned());
    EXPECT_FALSE(a->gameObject().ActiveSelf());
    EXPECT_EQ(a->transform().Parent(), Pool().Parent.Get());
    EXPECT_EQ(Pool().AvailableElementsCount(), 1u);

    const uint64_t created = w.Scene().CreatedCount();
    PoolProbe* b = w.pooler->InstantiateFromPool<PoolProbe>(cube);
    EXPECT_EQ(b, a);
    // An unchanged creation count shows that the second take built nothing, not even a temporary
    // object.
    EXPECT_EQ(w.Scene().CreatedCount(), created);
    EXPECT_EQ(b->commissions, 2);
    EXPECT_TRUE(b->gameObject().ActiveSelf());
}

TEST_F(GenericPoolerTest, NewObjectsAwakeUnderThePoolHolderBeforeTheyAreMoved) {
    // With the pooler at the origin, an awake position of zero can be told apart both from the
    // requested (3, 4, 5) and from the probe's initial value of -1.
    w.pooler->GetTransform().SetPosition({0, 0, 0});
    PoolProbe* p = w.pooler->InstantiateFromPool<PoolProbe>(cube, glm::vec3(3, 4, 5));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->awakeParent, Pool().Parent.Get());
    EXPECT_EQ(p->awakePosition, glm::vec3(0, 0, 0));
    EXPECT_EQ(p->transform().Position(), glm::vec3(3, 4, 5));
    // The hierarchy has two levels: elements sit under their pool's holder, and the holder sits
    // under the pooler's object.
    EXPECT_EQ(&Pool().Parent->Parent()->GetSceneObject(), &w.pooler->GetSceneObject());
}

TEST_F(GenericPoolerTest, OverloadsReparentFirstThenSetWorldPositionAndRotation) {
    engine::Transform& holder = w.Scene().CreateObject("Holder").GetTransform();
    // The offset makes the order of steps visible. A position set before a reparenting that keeps
    // local values would end up shifted by 10 on x.
    holder.SetPosition({10, 0, 0});
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-4f; };

    PoolProbe* a = w.pooler->InstantiateFromPool<PoolProbe>(cube, glm::vec3(1, 2, 3), turn, &holder, false);
    EXPECT_EQ(a->transform().Parent(), &holder);
    EXPECT_TRUE(near(a->transform().Position(), {1, 2, 3}));
    // For unit quaternions a dot product of 1 means the same rotation, which avoids comparing four
    // components.
    EXPECT_NEAR(glm::dot(a->transform().Rotation(), turn), 1.0f, 1e-4f);

    PoolProbe* b = w.pooler->InstantiateFromPool<PoolProbe>(cube, glm::vec3(7, 0, 0), &holder, false);
    EXPECT_EQ(b->transform().Parent(), &holder);
    // World x 7 under a parent at x 10 gives local x 7 - 10 = -3, so the position argument is a
    // world position.
    EXPECT_TRUE(near(b->transform().LocalPosition(), {-3, 0, 0}));

    PoolProbe* c = w.pooler->InstantiateFromPool<PoolProbe>(cube, turn, &holder, true);
    EXPECT_EQ(c->transform().Parent(), &holder);
    EXPECT_NEAR(glm::dot(c->transform().Rotation(), turn), 1.0f, 1e-4f);

    PoolProbe* d = w.pooler->InstantiateFromPool<PoolProbe>(cube, &holder, false);
    EXPECT_EQ(d->transform().Parent(), &holder);
    EXPECT_TRUE(near(d->transform().Position(), {10, 0, 0}));  // local values kept: at the new parent

    // Without a parent argument the element stays under the pool's holder even while it is in use.
    PoolProbe* e = w.pooler->InstantiateFromPool<PoolProbe>(cube, turn);
    EXPECT_EQ(e->transform().Parent(), Pool().Parent.Get());
    EXPECT_NEAR(glm::dot(e->transform().Rotation(), turn), 1.0f, 1e-4f);

    PoolProbe* f = w.pooler->InstantiateFromPool<PoolProbe>(cube, glm::vec3(0, 1, 0), turn);
    EXPECT_TRUE(near(f->transform().Position(), {0, 1, 0}));
    // Six takes and no return, so each overload must have registered its element as in use.
    EXPECT_EQ(Pool().InUseElements.Size(), 6u);
}

TEST_F(GenericPoolerTest, SustainPoolBringsTheAvailableCountToTheTargetAndLeavesInUseElementsAlone) {
    // The target counts available elements only; those in use are not part of it. The position is
    // applied as a local one under the holder, as the loop below shows.
    w.pooler->SustainPool(cube, 3, {2000, 2000, 2000}, false);
    EXPECT_EQ(Pool().AvailableElementsCount(), 3u);
    for (Pooling::IGenericPoolElement* e : Pool().AvailableElements) {
        EXPECT_FALSE(e->IsCommissioned());
        EXPECT_FALSE(e->gameObject().ActiveSelf());
        EXPECT_EQ(e->transform().Parent(), Pool().Parent.Get());
        EXPECT_EQ(e->transform().LocalPosition(), glm::vec3(2000, 2000, 2000));
        EXPECT_EQ(e->PoolRef(), Pool().Id());
    }

    uint64_t created = w.Scene().CreatedCount();
    w.pooler->SustainPool(cube, 3, {}, false);  // already there: nothing happens
    EXPECT_EQ(w.Scene().CreatedCount(), created);

    // Taking one moves it from available to in use, leaving 2 available and a total of 3.
    PoolProbe* inUse = w.pooler->InstantiateFromPool<PoolProbe>(cube);
    EXPECT_EQ(Pool().AvailableElementsCount(), 2u);
    created = w.Scene().CreatedCount();
    // With 2 available and a target of 4, two are created. The total becomes 4 available + 1 in
    // use = 5.
    w.pooler->SustainPool(cube, 4, {}, false);  // exactly the difference
    EXPECT_EQ(w.Scene().CreatedCount() - created, 2u);
    EXPECT_EQ(Pool().AvailableElementsCount(), 4u);
    EXPECT_EQ(w.pooler->GetTotalObjectCount(cube), 5);

    w.pooler->SustainPool(cube, 0, {}, false);  // 0 never trims
    EXPECT_EQ(Pool().AvailableElementsCount(), 4u);

    w.pooler->SustainPool(cube, 1, {}, false);  // the surplus available ones go
    EXPECT_EQ(Pool().AvailableElementsCount(), 1u);
    EXPECT_TRUE(Pool().InUseElements.Contains(inUse));
    // The three surplus elements have left the available list, but their objects are still in the
    // scene until the next frame. The count taken here therefore still includes them.
    const size_t objects = w.Scene().ObjectCount();
    w.Frames(1);
    EXPECT_EQ(w.Scene().ObjectCount(), objects - 3);
    EXPECT_EQ(w.pooler->GetTotalObjectCount(cube), 2);
    EXPECT_TRUE(inUse->IsCommissioned());
}

TEST_F(GenericPoolerTest, ReturningAnElementTwiceLeavesItAvailableOnce) {
    PoolProbe* p = w.pooler->InstantiateFromPool<PoolProbe>(cube);
    PoolingExt::ReturnToPool(*p);
    PoolingExt::ReturnToPool(*p);
    EXPECT_EQ(Pool().AvailableElementsCount(), 1u);
    EXPECT_EQ(w.pooler->GetTotalObjectCount(cube), 1);
    // A doubled entry would make this take and the next one hand out the same object to two users,
    // so q must differ from p.
    EXPECT_EQ(w.pooler->InstantiateFromPool<PoolProbe>(cube), p);
    PoolProbe* q = w.pooler->InstantiateFromPool<PoolProbe>(cube);
    EXPECT_NE(q, p);
}

TEST_F(GenericPoolerTest, ADestroyedElementLeavesItsPool) {
    PoolProbe* a = w.pooler->InstantiateFromPool<PoolProbe>(cube);
    // The first probe is still in use, so this take has to create a second one. Returned at once,
    // it leaves the pool with one element in use and one available.
    w.pooler->InstantiateFromPool<PoolProbe>(cube)->Decommission(false);
    EXPECT_EQ(w.pooler->GetTotalObjectCount(cube), 2);
    // Destroying an element without returning it must remove it from the pool's lists, or the pool
    // would keep a pointer to a dead object.
    w.Scene().Destroy(a->gameObject());
    w.Frames(1);
    EXPECT_EQ(w.pooler->GetTotalObjectCount(cube), 1);
    EXPECT_EQ(Pool().InUseElements.Size(), 0u);
}

TEST_F(GenericPoolerTest, ForceDecommissionAllReturnsEveryElementInUse) {
    // A second template gives the pooler a second pool, so that stopping after the first pool
    // would be noticed.
    const engine::Template* ball = w.Probe("Ball");
    PoolProbe* a = w.pooler->InstantiateFromPool<PoolProbe>(cube);
    PoolProbe* b = w.pooler->InstantiateFromPool<PoolProbe>(ball);
    w.pooler->ForceDecommissionAll();
    EXPECT_FALSE(a->IsCommissioned());
    EXPECT_FALSE(b->IsCommissioned());
    // The count shows that the return goes through the element's own Decommission, exactly once.
    EXPECT_EQ(a->decommissions, 1);
    EXPECT_EQ(Pool().AvailableElementsCount(), 1u);
    EXPECT_EQ(w.PoolOf(*w.pooler, ball).AvailableElementsCount(), 1u);
    EXPECT_EQ(Pool().InUseElements.Size(), 0u);
}

TEST_F(GenericPoolerTest, AutoPoolAndReturnToPoolGoToThePoolerTheElementBelongsTo) {
    PoolProbe* p = PoolingExt::AutoPool<PoolProbe>(cube, glm::vec3(1, 0, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->UsesAutoPool());
    // Both poolers keep their own pool for the same template, so the totals are checked on each
    // side.
    EXPECT_EQ(w.autoPooler->GetTotalObjectCount(cube), 1);
    EXPECT_EQ(w.pooler->GetTotalObjectCount(cube), 0);
    // The element is given no pooler here; it finds its way back to the auto pooler by itself.
    p->Decommission(false);
    EXPECT_EQ(w.PoolOf(*w.autoPooler, cube).AvailableElementsCount(), 1u);

    PoolProbe* g = PoolingExt::Pool<PoolProbe>(cube, glm::vec3(2, 0, 0), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(g->UsesAutoPool());
    EXPECT_EQ(w.pooler->GetTotalObjectCount(cube), 1);

    // One element is already available from the return above, so two are added. All three must
    // carry the auto flag, since it decides where a return goes.
    PoolingExt::SustainAutoPool(cube, 3, {});
    EXPECT_EQ(w.PoolOf(*w.autoPooler, cube).AvailableElementsCount(), 3u);
    for (Pooling::IGenericPoolElement* e : w.PoolOf(*w.autoPooler, cube).AvailableElements)
        EXPECT_TRUE(e->UsesAutoPool());
}

TEST_F(GenericPoolerTest, ElementsOutlivingTheirPoolerAreDestroyedSafely) {
    // The null parent takes the element out of the pooler's hierarchy. Otherwise it would be
    // destroyed together with the pooler and could not outlive it.
    PoolProbe* p = w.pooler->InstantiateFromPool<PoolProbe>(cube, nullptr, true);  // moved out of the pooler
    w.Scene().Destroy(w.pooler->GetSceneObject());
    w.Frames(1);
    EXPECT_EQ(PoolingExt::GetGenericPooler(), nullptr);
    {
        engine::LogCapture log;
        // With its pooler gone, a request yields null and a log message, so callers have to be
        // ready for null.
        EXPECT_EQ(PoolingExt::Pool<PoolProbe>(cube), nullptr);
        EXPECT_TRUE(log.Contains("PoolingExt:: there is no GenericPooler"));
    }
    w.Scene().Destroy(p->gameObject());  // RemoveFromPool finds no pooler and does nothing
    w.Frames(1);
}

TEST_F(GenericPoolerTest, MissingTemplatesAndTemplatesWithoutAnElementHandOutNothing) {
    engine::LogCapture log;
    EXPECT_EQ(w.pooler->InstantiateFromPool<PoolProbe>(nullptr), nullptr);
    const engine::Template* bare = w.AddTemplate("Bare", {{"name", "Bare"}});
    // Taken before the request, so the expected difference of one is the holder created for the
    // new pool.
    const size_t objects = w.Scene().ObjectCount();
    EXPECT_EQ(w.pooler->InstantiateFromPool<PoolProbe>(bare), nullptr);
    EXPECT_TRUE(log.Contains("template Bare carries no pool element"));
    // The rejected instance is only removed from the scene when a frame runs.
    w.Frames(1);
    EXPECT_EQ(w.Scene().ObjectCount(), objects + 1);  // the bare instance went; the pool's holder stays
    EXPECT_EQ(w.pooler->GetTotalObjectCount(bare), 0);
}

TEST_F(GenericPoolerTest, StatsReportEveryPoolAndWhatIsLeftInUseAtShutdown) {
    PoolProbe* a = w.pooler->InstantiateFromPool<PoolProbe>(cube);
    PoolProbe* b = w.pooler->InstantiateFromPool<PoolProbe>(cube);
    w.pooler->InstantiateFromPool<PoolProbe>(cube);
    // Three were taken and two go back: total 3, in use 1, while the peak stays at 3 because it
    // does not fall with returns.
    a->Decommission(false);
    b->Decommission(false);
    PoolingExt::AutoPool<PoolProbe>(w.Probe("Spark"), glm::vec3(0));

    const auto stats = PoolingExt::Stats();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].Template, "Cube");
    EXPECT_FALSE(stats[0].Auto);
    EXPECT_EQ(stats[0].Total, 3u);
    EXPECT_EQ(stats[0].InUse, 1u);
    EXPECT_EQ(stats[0].PeakInUse, 3u);
    EXPECT_EQ(stats[1].Template, "Spark");
    EXPECT_TRUE(stats[1].Auto);
    const nlohmann::json json = PoolingExt::StatsJson();
    // The whole object is compared, so adding or renaming a key in the report breaks this check.
    EXPECT_EQ(json[0], (nlohmann::json{{"template", "Cube"}, {"pooler", "GenericPooler"}, {"total", 3},
                                       {"in_use", 1}, {"peak_in_use", 3}}));

    ASSERT_EQ(w.pooler->StillInUse().size(), 1u);
    // Opened after the setup, so it sees only what the shutdown logs.
    engine::LogCapture log;
    w.Scene().Destroy(w.pooler->GetSceneObject());
    w.Frames(1);
    // The figures are elements in use over the pool's total. The check below requires the report
    // to stay below warning level.
    EXPECT_TRUE(log.Contains("GenericPooler:: (GenericPooler) in use at shutdown: Cube 1/3"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

TEST_F(GenericPoolerTest, TakingFromAndReturningToAWarmPoolDoesNotAllocate) {
    constexpr int kCount = 40;
    w.pooler->SustainPool(cube, kCount, {}, false);
    // Components start once, before their first frame (the engine's start
    // queue grows then); start them without taking them out of the pool.
    for (Pooling::IGenericPoolElement* e : Pool().AvailableElements) e->gameObject().SetActive(true);
    w.Frames(1);
    // Toggling the objects directly bypasses Commission and Decommission, so all of them stay in
    // the pool's available list.
    for (Pooling::IGenericPoolElement* e : Pool().AvailableElements) e->gameObject().SetActive(false);

    // A plain array keeps the test itself from allocating while the counter runs.
    PoolProbe* taken[kCount];
    long allocations = 0;
    {
        Tests::AllocationCounter counter;
        for (int round = 0; round < 50; ++round) {
            // Each round empties the pool completely; a 41st element would have to be instantiated
            // and would allocate.
            for (auto& p : taken) p = w.pooler->InstantiateFromPool<PoolProbe>(cube, glm::vec3(round, 0, 0));
            for (PoolProbe* p : taken) p->Decommission(false);
            // Taken after all 40 are back, so it does not raise the peak above 40.
            PoolProbe* one = PoolingExt::Pool<PoolProbe>(cube);
            PoolingExt::ReturnToPool(*one);
        }
        // Read inside the counter's scope and checked outside it, so that allocations made by the
        // test macros are not counted.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(w.pooler->GetTotalObjectCount(cube), kCount);
    EXPECT_EQ(Pool().PeakInUse(), static_cast<size_t>(kCount));

    // The counter does see allocations.
    Tests::AllocationCounter counter;
    auto* p = new int(1);
    // A count of zero above proves something only if a known allocation is counted. It is read
    // before the delete and before the expectation.
    const long seen = counter.Count();
    delete p;
    EXPECT_EQ(seen, 1);
}

TEST_F(GenericPoolerTest, PoolTypesReadFromContentByNameOrNumber) {
    const engine::Template* holder = w.AddTemplate(
        "Lists", nlohmann::json::parse(R"({"name": "Lists", "components": [{"type": "PoolingPreWarmer", "fields": {
            "_cookObjects": [{"Prefab": "@test/Cube", "NumberOfObjects": 2, "PoolType": "AutoPooler"},
                             {"Prefab": "@test/Cube", "NumberOfObjects": 1, "PoolType": 1}]}}]})"));
    // Pool types are parsed while the components are built, so instantiating is enough to test
    // both spellings: a name and the number 1.
    EXPECT_NO_THROW(holder->Instantiate(w.Scene()));
    const engine::Template* bad = w.AddTemplate(
        "Bad", nlohmann::json::parse(R"({"name": "Bad", "components": [{"type": "PoolingPreWarmer", "fields": {
            "_cookObjects": [{"Prefab": "@test/Cube", "PoolType": "Pooler"}]}}]})"));
    // EXPECT_THROW alone would not show the message, and the test wants to know that the error is
    // about the pool type.
    try {
        bad->Instantiate(w.Scene());
        ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("expected a pool type"), std::string::npos) << e.what();
    }
}

}  // namespace
