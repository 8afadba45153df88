/*
 * Fires the effect signals of Hub and checks that each becomes a pooled effect in the queue of
 * VFXSystem, returns to its pool when finished, and is dropped when a run ends. VFXWorld builds
 * the poolers and the system from a template; the tests then step frames and read the queue by
 * index and the pools by their counts. Pool and queue are separate: the pooler takes finished
 * effects back in passes, while the queue lets go only of its front, one per frame. The signals
 * are static, so a world must exist before one is fired.
 */
#include "effects/VFXSystem.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "effects/ParticleObject.h"
#include "effects/VFXData.h"
#include "core/pooling/PoolTestSupport.h"
#include "core/update/UpdateSystem.h"
#include "engine/content/ContentError.h"
#include "engine/render/ParticleSystem.h"
#include "flow/Hub.h"
#include "support/AllocationCounter.h"

namespace {

using FX::ParticleObject;
using FX::VFXSystem;
using GM::Hub;

// The game's poolers and a VFXSystem reading the game's effect settings, or
// the ones `setup` registers (it returns their "@path").
struct VFXWorld {
    // Declared first so that it is built before the constructor body uses it; vfx only points into
    // its scene and is valid as long as w is.
    PoolTests::PoolWorld w;
    VFXSystem* vfx = nullptr;

    // A plain function pointer, so setup cannot capture anything. It runs before the template is
    // built, because the asset path it returns must already be registered when _data is resolved.
    explicit VFXWorld(std::string (*setup)(PoolTests::PoolWorld&) = nullptr) {
        const std::string data = setup ? setup(w) : "@vfx/VFXData";
        engine::Template tpl({{"name", "VFXSystem"}, {"components", {{{"type", "VFXSystem"}, {"fields", {{"_data", data}}}}}}},
                             "vfx.json", w.world.engine.Assets());
        vfx = tpl.Instantiate(w.Scene()).GetComponent<VFXSystem>();
        w.Frames(1);  // the auto pooler starts its passes
    }
    const FX::VFXData& Data() { return w.world.engine.Assets().Load<FX::VFXData>("vfx/VFXData"); }
    // Objects made minus objects waiting: 2 made and 0 available gives 2 in use. A template that
    // has no pool yet counts as 0 instead of failing.
    size_t InUse(const engine::Template* tpl) {
        const Pooling::GenericPool* pool = w.autoPooler->FindPool(tpl);
        return pool ? pool->GetTotalObjectCount() - pool->AvailableElementsCount() : 0;
    }
};

TEST(VFXSystem, EachSignalSpawnsItsEffectFromTheAutoPoolerAtItsPositionAndTwoInOneFrameAreTwo) {
    VFXWorld v;
    const FX::VFXData& d = v.Data();
    // The signal is held by reference so that firing it reaches the subscribers of the Hub's own
    // signal.
    struct Case {
        SignalsFramework::Signal<glm::vec3>& signal;
        const engine::Template* tpl;
    } cases[] = {
        {Hub::SpawnExplosion, d.ExplosionVFX()},
        {Hub::SpawnFlyingAwayCube, d.FlyingCubeVFX()},
        {Hub::SpawnCloudParticle, d.PlayerLoseVFX()},
        {Hub::SpawnHitACarParticle, d.HitACarVFX()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal.Name());
        // All cases share one world, so effects of earlier cases may still be queued. Positions
        // count from the length before firing: with 2 queued, the new ones sit at 2 and 3.
        const size_t queued = v.vfx->ActiveCount();
        const glm::vec3 a(3, 0.8f, 120), b(-4, 0.8f, 135);
        c.signal.Fire(a);
        c.signal.Fire(b);
        // No frame has run since the signals fired, so spawning has to happen inside Fire itself.
        ASSERT_EQ(v.vfx->ActiveCount(), queued + 2);
        ParticleObject* first = v.vfx->ActiveAt(queued);
        ParticleObject* second = v.vfx->ActiveAt(queued + 1);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->GetTransform().Position(), a);
        EXPECT_EQ(second->GetTransform().Position(), b);
        EXPECT_TRUE(first->IsCommissioned() && first->UsesAutoPool() && first->GetSceneObject().ActiveSelf());
        EXPECT_EQ(v.InUse(c.tpl), 2u);
        EXPECT_FALSE(first->IsAvailable()) << "just started";

        // Each plays where it was spawned.
        v.w.Frames(1);
        for (auto [effect, at] : {std::pair{first, a}, std::pair{second, b}}) {
            int near = 0, total = 0;
            for (const engine::ParticleSystem* ps : effect->_ps)
                for (const engine::Particle& p : ps->Particles()) {
                    // Particles of a system in local space are stored relative to its transform
                    // and must be converted before they are compared with the spawn point.
                    const glm::vec3 world =
                        ps->SimulatesInWorldSpace() ? p.position : ps->GetTransform().TransformPoint(p.position);
                    ++total;
                    // The two spawn points are about 16.6 apart, so a particle within 3 of one
                    // cannot belong to the other's place.
                    near += glm::distance(world, at) < 3.0f;
                }
            // Without this, an effect that emitted nothing would pass the next check as 0 == 0.
            EXPECT_GT(total, 0);
            EXPECT_EQ(near, total);
        }
    }
}

TEST(VFXSystem, FinishedEffectsGoBackToTheirPoolsAndLeaveTheQueueOnePerFrameFromTheFront) {
    VFXWorld v;
    // The queue is emptied by the system's per-frame update, which another test here checks is
    // live after this signal.
    Hub::PlayerSpawned.Fire(nullptr);
    Hub::SpawnExplosion.Fire({0, 0, 0});
    Hub::SpawnHitACarParticle.Fire({0, 0, 5});
    Hub::SpawnCloudParticle.Fire({0, 0, 9});
    // The pointers are kept now because indices shift once the front leaves the queue.
    ParticleObject* effects[] = {v.vfx->ActiveAt(0), v.vfx->ActiveAt(1), v.vfx->ActiveAt(2)};
    // The longest effect lasts about two seconds; the pooler looks every five.
    v.w.Frames(60 * 3);
    // Finished is not yet returned: IsAvailable says that nothing plays any more, while
    // IsCommissioned stays true until the pooler takes the effect back.
    for (ParticleObject* e : effects) EXPECT_TRUE(e->IsAvailable());
    int frames = 0;
    // Stepping single frames stops exactly at the pooler's pass, which the counts 2, 1 and 0 below
    // depend on. The cap of six seconds exceeds the five between passes, so a pass that never
    // comes ends in the ASSERT and not in an endless loop.
    while (effects[2]->IsCommissioned() && frames < 60 * 6) {
        v.w.Frames(1);
        ++frames;
    }
    ASSERT_FALSE(effects[0]->IsCommissioned() || effects[1]->IsCommissioned() || effects[2]->IsCommissioned());
    EXPECT_FALSE(effects[0]->GetSceneObject().ActiveSelf());
    // The pass runs in the physics step, before the frame's update: the
    // first leaves in that frame, the others one per frame after it.
    EXPECT_EQ(v.vfx->ActiveCount(), 2u);
    for (size_t left : {1u, 0u}) {
        v.w.Frames(1);
        EXPECT_EQ(v.vfx->ActiveCount(), left);
    }
}

TEST(VFXSystem, AtGameOverNoEffectOfTheRunIsLeftAndTheQueueIsEmpty) {
    // Either signal ends a run, and each gets a fresh world so that the first cannot leave the
    // queue empty for the second.
    for (auto* end : {&Hub::GameOver, &Hub::GenerateLevel}) {
        SCOPED_TRACE(end->Name());
        VFXWorld v;
        Hub::PlayerSpawned.Fire(nullptr);
        v.w.Frames(1);
        ASSERT_TRUE(UpdateSys::UpdateSystem::IsLive(v.vfx));
        for (int i = 0; i < 4; ++i) Hub::SpawnCloudParticle.Fire({0, 0, float(i)});
        Hub::SpawnExplosion.Fire({0, 0, 20});
        v.w.Frames(10);
        // Ten frames are a sixth of a second, and all five are still queued, so it is the end
        // signal that must remove them.
        ASSERT_EQ(v.vfx->ActiveCount(), 5u);
        end->Fire();
        // Checked before any frame runs: the queue and the pools must be cleared within the
        // signal, without waiting for the pooler's pass.
        EXPECT_EQ(v.vfx->ActiveCount(), 0u);
        EXPECT_EQ(v.InUse(v.Data().PlayerLoseVFX()), 0u);
        EXPECT_EQ(v.InUse(v.Data().ExplosionVFX()), 0u);
        v.w.Frames(1);
        // The comparison on the right is the expected state: true for GenerateLevel, false for
        // GameOver.
        EXPECT_EQ(UpdateSys::UpdateSystem::IsLive(v.vfx), end == &Hub::GenerateLevel)
            << "game over stops the per-frame update, a new level does not";
        // The next level takes the same effects again.
        Hub::SpawnExplosion.Fire({0, 0, 40});
        // The run already made one explosion. Reusing it keeps the total at 1; had it not been
        // returned, a second would be made and the total would be 2.
        EXPECT_EQ(v.w.autoPooler->GetTotalObjectCount(v.Data().ExplosionVFX()), 1);
    }
}

TEST(VFXSystem, SpawningPlayingAndReturningWarmEffectsAllocatesNothing) {
    VFXWorld v;
    // Both calls must ask for the same effects at the same moments. Its peak demand, such as two
    // explosions or four clouds at once, decides how many objects the first call has to make.
    auto oneRun = [&] {
        Hub::PlayerSpawned.Fire(nullptr);
        Hub::SpawnHitACarParticle.Fire({0, 1, 10});
        Hub::SpawnExplosion.Fire({2, 1, 30});
        Hub::SpawnExplosion.Fire({-2, 1, 31});
        Hub::SpawnFlyingAwayCube.Fire({0, 0, 40});
        v.w.Frames(30);
        for (int i = 0; i < 4; ++i) Hub::SpawnCloudParticle.Fire({0, 1, 50});
        // Six seconds contain at least one of the five-second passes, so the cloud below can take
        // a returned one.
        v.w.Frames(60 * 6);  // the finished ones go back through the auto pooler
        Hub::SpawnCloudParticle.Fire({0, 1, 60});
        v.w.Frames(10);
        // Brings back the last cloud, still playing after ten frames, so that the next call starts
        // with full pools.
        Hub::GameOver.Fire();
        v.w.Frames(2);
    };
    oneRun();  // makes the effects and grows every list once
    long allocations;
    {
        // The count is read inside this block and compared outside it, which keeps allocations by
        // the test framework out of the result.
        Tests::AllocationCounter counter;
        oneRun();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
}

TEST(VFXSystem, IncompleteEffectContentIsRefusedWithAMessageNamingWhatIsMissing) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) /
                          ("vfx-content-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                           std::to_string(reinterpret_cast<uintptr_t>(&root)));
    fs::create_directories(root / "vfx");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // world reads it.
    std::ofstream(root / "vfx" / "Spark.json")
        << R"({"template": {"name": "Spark", "components": [{"type": "ParticleObject", "fields": {"_ps": [null]}}]}})";
    // Leaves out _hitACarVFX. The case using it expects that gap to be reported, not the null
    // entry in Spark's own _ps.
    std::ofstream(root / "vfx" / "Partial.json")
        << R"({"asset": "VFXData", "fields": {"_explosionVFX": "@vfx/Spark", "_flyingCubeVFX": "@vfx/Spark",
              "_playerLoseVFX": "@vfx/Spark"}})";
    struct Case {
        nlohmann::json object;
        const char* fragment;
    } cases[] = {
        {{{"name", "V"}, {"components", {{{"type", "VFXSystem"}, {"fields", {{"_data", "@vfx/Partial"}}}}}}},
         "VFXData field _hitACarVFX names no effect template"},
        {{{"name", "V"}, {"components", {{{"type", "VFXSystem"}}}}}, "needs _data"},
        {{{"name", "E"}, {"children", {{{"name", "Spark"}, {"components", {{{"type", "ParticleObject"}, {"fields", {{"_ps", {nullptr}}}}}}}}}}},
         "_ps[0] names no particle system"},
        {{{"name", "H"}, {"components", {{{"type", "HighlightSystem"}}}}}, "needs _playerHighlightRoot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        // A new world per case, so nothing loaded by a refused case can reach the next.
        Tests::TestWorld world(root.string());
        // Outside the try block on purpose of the check: building the template must succeed, and
        // only Instantiate may refuse it.
        engine::Template tpl(c.object, "case.json", world.engine.Assets());
        try {
            tpl.Instantiate(world.Scene());
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    fs::remove_all(root);
}

// Templates made in code: "Endless" never finishes until stopped; "Triple"
// has three systems and one emission state.
struct CustomEffects : VFXWorld {
    // Static because it runs while the VFXWorld base is still being constructed, before any
    // CustomEffects object exists.
    static std::string Setup(PoolTests::PoolWorld& w) {
        // Five particles a second that live half a second keep two or three alive at a time, for
        // as long as the system loops.
        nlohmann::json looping = {{"type", "ParticleSystem"},
                                  {"fields", {{"looping", true}, {"rateOverTime", 5}, {"startLifetime", 0.5}}}};
        // Emission lasts 0.1 s and a particle 0.2 s, so the effect is over after 0.3 s at the
        // latest.
        nlohmann::json once = {{"type", "ParticleSystem"},
                               {"fields", {{"burstCount", 2}, {"rateOverTime", 0}, {"duration", 0.1}, {"startLifetime", 0.2}}}};
        auto* endless = w.AddTemplate("Endless", {{"name", "Endless"},
                                                  {"components", {{{"type", "ParticleObject"}, {"fields", {{"_ps", {"#a"}}}}}}},
                                                  {"children", {{{"name", "A"}, {"id", "a"}, {"components", {looping}}}}}});
        auto* shortOne = w.AddTemplate("Short", {{"name", "Short"},
                                                 {"components", {{{"type", "ParticleObject"}, {"fields", {{"_ps", {"#a"}}}}}}},
                                                 {"children", {{{"name", "A"}, {"id", "a"}, {"components", {once}}}}}});
        auto* triple = w.AddTemplate(
            "Triple", {{"name", "Triple"},
                       {"components",
                        {{{"type", "ParticleObject"}, {"fields", {{"_ps", {"#a", "#b", "#c"}}, {"_emissionStates", {false}}}}}}},
                       {"children",
                        {{{"name", "A"}, {"id", "a"}, {"components", {looping}}},
                         {{"name", "B"}, {"id", "b"}, {"components", {looping}}},
                         {{"name", "C"}, {"id", "c"}, {"components", {looping}}}}}});
        // VFXData must name all four effects or it is refused, so Short fills two fields; both
        // then draw from the same pool.
        auto data = std::make_unique<FX::VFXData>();
        data->_explosionVFX = const_cast<engine::Template*>(endless);
        data->_flyingCubeVFX = const_cast<engine::Template*>(shortOne);
        data->_playerLoseVFX = const_cast<engine::Template*>(triple);
        data->_hitACarVFX = const_cast<engine::Template*>(shortOne);
        // The asset database takes ownership. The returned path is this same name with "@" in
        // front, and the two must stay in step.
        w.world.engine.Assets().Add("test/CustomVFX", std::move(data));
        return "@test/CustomVFX";
    }
    CustomEffects() : VFXWorld(&Setup) {}
};

TEST(VFXSystem, APlayingFrontEffectHoldsTheQueueWhileLaterOnesFinishAndReturn) {
    CustomEffects v;
    Hub::PlayerSpawned.Fire(nullptr);
    Hub::SpawnExplosion.Fire({0, 0, 0});       // endless
    Hub::SpawnFlyingAwayCube.Fire({0, 0, 5});  // short
    Hub::SpawnFlyingAwayCube.Fire({0, 0, 9});  // short
    ParticleObject* front = v.vfx->ActiveAt(0);
    ParticleObject* later[] = {v.vfx->ActiveAt(1), v.vfx->ActiveAt(2)};
    v.w.Frames(60 * 6);
    EXPECT_FALSE(later[0]->IsCommissioned());
    EXPECT_FALSE(later[1]->IsCommissioned()) << "back in their pool";
    EXPECT_TRUE(front->IsCommissioned());
    // The short effects ended long ago and are back in their pool, yet their entries stay behind
    // the front. A queue entry therefore does not prove that its effect is still in use.
    EXPECT_EQ(v.vfx->ActiveCount(), 3u) << "only the front may leave, and it still plays";

    // Must end the effect at once, particles included, since availability is checked with no frame
    // in between.
    for (engine::ParticleSystem* ps : front->_ps) ps->Stop(true);
    EXPECT_TRUE(front->IsAvailable());
    int frames = 0;
    // The front first waits for the pooler's next pass, up to five seconds, and then the three
    // entries leave one per frame.
    while (v.vfx->ActiveCount() > 0 && frames < 60 * 6) {
        v.w.Frames(1);
        ++frames;
    }
    EXPECT_EQ(v.vfx->ActiveCount(), 0u);
    EXPECT_FALSE(front->IsCommissioned());
}

TEST(VFXSystem, AShortEmissionStateListLeavesTheRemainingSystemsAsTheyWere) {
    CustomEffects v;
    Hub::SpawnCloudParticle.Fire({0, 0, 0});  // "Triple": states [false]
    ParticleObject* e = v.vfx->ActiveAt(0);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->_ps[0]->EmissionEnabled());
    EXPECT_TRUE(e->_ps[1]->EmissionEnabled());
    EXPECT_TRUE(e->_ps[2]->EmissionEnabled());

    // Whatever the remaining systems were switched to survives the next use.
    e->_ps[2]->SetEmissionEnabled(false);
    // Set to the opposite of the stored false, so that the next use shows whether the state is
    // applied again. The third system was likewise moved away from its initial true.
    e->_ps[0]->SetEmissionEnabled(true);
    // Returned by hand so that the next spawn takes this element and does not make another. Its
    // old queue entry stays, which is why the same pointer is then found at index 1.
    e->Decommission(false);
    Hub::SpawnCloudParticle.Fire({0, 0, 0});
    ASSERT_EQ(v.vfx->ActiveAt(1), e) << "the same element, taken again";
    EXPECT_FALSE(e->_ps[0]->EmissionEnabled()) << "stored state applied again";
    EXPECT_TRUE(e->_ps[1]->EmissionEnabled());
    EXPECT_FALSE(e->_ps[2]->EmissionEnabled()) << "past the list: left as it was";

    // A system with emission off counts as finished once it has no particles,
    // even while it loops; one with emission on only when no longer alive.
    v.w.Frames(30);
    EXPECT_EQ(e->_ps[0]->ParticleCount(), 0);
    EXPECT_FALSE(e->IsAvailable()) << "system B emits and loops";
    e->_ps[1]->SetEmissionEnabled(false);
    // 40 frames are about 0.67 s, longer than the 0.5 s a particle lives.
    v.w.Frames(40);  // B's last particles die
    EXPECT_TRUE(e->_ps[1]->IsAlive()) << "still in its looping cycle";
    EXPECT_TRUE(e->IsAvailable());
}

TEST(ParticleObject, HelpersEmitWhereTheyAreToldAndInfiniteParticlesNeverDie) {
    VFXWorld v;
    // Plays a template directly, without a signal, and hands back the effect.
    ParticleObject* e = v.vfx->PlayVFX({0, 0, 0}, v.Data().ExplosionVFX());
    ASSERT_TRUE(e);
    e->SetAsInfinityParticles();
    for (engine::ParticleSystem* ps : e->_ps) {
        // Drops what the effect emitted when it started, so the count below comes from Emit alone.
        ps->Clear();
        EXPECT_FALSE(ps->IsPlaying());
        EXPECT_TRUE(ps->SimulatesInWorldSpace());
    }
    e->SetMainColor({0, 1, 0, 1});
    // Moves and turns the whole object, then emits 3 particles from every system, not 3 shared
    // among them. The colour is set first because each particle carries its own startColor.
    e->Emit(glm::vec3(7, 1, 30), glm::vec3(0, 90, 0), 3);
    EXPECT_EQ(e->GetTransform().Position(), glm::vec3(7, 1, 30));
    EXPECT_NEAR(e->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    // Ten seconds span two pooler passes, and the particles must outlast both.
    v.w.Frames(60 * 10);
    for (const engine::ParticleSystem* ps : e->_ps) {
        ASSERT_EQ(ps->ParticleCount(), 3);
        EXPECT_EQ(ps->Particles()[0].startColor, glm::vec4(0, 1, 0, 1));
    }
    EXPECT_FALSE(e->IsAvailable()) << "particles that never die keep the effect in use";
}

}  // namespace
