/*
 * Builds particle systems from JSON fields and checks how they emit, age, stop, restart and reject
 * bad content. Make turns the fields into a template and instantiates it in the test's own world;
 * a test then drives the system by hand with Step or Simulate, or lets the engine do it with
 * Frames. The two ways differ: Simulate takes its time step directly, while Frames goes through
 * the engine clock, with its time scale and the object's active state. Expected counts come from
 * duration, burst, rate and lifetime, so the length of a step matters to them.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "support/AllocationCounter.h"
#include "support/EngineWorld.h"

namespace {

using engine::ParticleSystem;

// A fresh engine that makes particle systems from inline content.
struct ParticleWorld {
    Tests::EngineWorld w;
    int made = 0;

    // A root object named `name` carrying one ParticleSystem with these fields.
    ParticleSystem* Make(const nlohmann::json& fields, const std::string& name = "Sparks") {
        auto& assets = w.engine.Assets();
        // The counter gives each call a path of its own, test/ps1, then test/ps2, so a test can
        // make several systems with different fields in one world.
        const std::string path = "test/ps" + std::to_string(++made);
        // nlohmann reads a brace list of string-led pairs as an object and other lists as an
        // array. The extra pair of braces around the component therefore makes "components" an
        // array with one object in it.
        nlohmann::json root = {{"name", name}, {"components", {{{"type", "ParticleSystem"}, {"fields", fields}}}}};
        auto& tpl = static_cast<engine::Template&>(
            assets.Add(path, std::make_unique<engine::Template>(root, path + ".json", assets)));
        return w.Scene().Instantiate(tpl).GetComponent<ParticleSystem>();
    }
    // Steps of 1/64 s add up exactly in floats, so counts at cycle ends are exact.
    void Step(ParticleSystem* ps, float seconds, float dt = 1.0f / 64) {
        // Runs whole steps only, so a time that is no multiple of dt is rounded up: 0.1 s at 1/64
        // takes 7 steps, or 0.109375 s. The 1e-4 margin keeps a rounding error in t from adding
        // one step too many.
        for (float t = 0; t < seconds - 1e-4f; t += dt) ps->Simulate(dt);
    }
};

// gtest constructs a new fixture object for each test, so the world and the path counter start
// fresh every time.
class ParticleSystemTest : public ::testing::Test, public ParticleWorld {};

TEST_F(ParticleSystemTest, ACycleBurstsAtItsStartEmitsAtItsRateAndTheSystemDiesWithItsLastParticle) {
    struct Case {
        float duration;
        bool looping;
        int burst;
        float rate;
        float run;           // seconds simulated
        int expectedCount;   // particles alive then (lifetime is long)
        bool playingAfter;
    } cases[] = {
        {1.0f, false, 5, 10, 2.0f, 15, false},   // one cycle: burst plus rate for a second, then silence
        {0.5f, true, 3, 0, 1.6f, 12, true},      // bursts at 0, 0.5, 1.0 and 1.5
        {0.5f, true, 0, 20, 1.25f, 25, true},    // the rate runs on across cycle borders
        {1.0f, false, 0, 0, 1.0f, 0, false},     // nothing to emit: over after its cycle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << (c.looping ? " looping" : "") << ", burst "
                                        << c.burst << ", rate " << c.rate);
        // The lifetime of 100 s and the room for 64 particles keep deaths and a full store out of
        // the counts. In the third case, 20 per second over 1.25 s gives 25.
        ParticleSystem* ps = Make({{"duration", c.duration}, {"looping", c.looping}, {"burstCount", c.burst},
                                   {"rateOverTime", c.rate}, {"startLifetime", 100}, {"maxParticles", 64}});
        EXPECT_TRUE(ps->IsPlaying()) << "plays from the start";
        Step(ps, c.run);
        EXPECT_EQ(ps->ParticleCount(), c.expectedCount);
        EXPECT_EQ(static_cast<int>(ps->Particles().size()), c.expectedCount);
        EXPECT_EQ(ps->IsPlaying(), c.playingAfter);
        // A system is alive while it plays or still has particles. The first case has stopped
        // playing but keeps 15 particles, so it is alive; the last has neither.
        EXPECT_EQ(ps->IsAlive(), c.playingAfter || c.expectedCount > 0);
    }

    ParticleSystem* ps = Make({{"duration", 0.2}, {"burstCount", 4}, {"rateOverTime", 0}, {"startLifetime", 0.5}});
    // This takes 20 steps, 0.3125 s: past the cycle of 0.2 s but short of the lifetime of 0.5 s.
    // The same again reaches 0.625 s, when the burst has died.
    Step(ps, 0.3f);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive()) << "its particles still fly";
    EXPECT_EQ(ps->ParticleCount(), 4);
    Step(ps, 0.3f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, EmissionOffKeepsTheCycleButEmitsNothingExceptExplicitEmits) {
    ParticleSystem* ps = Make({{"duration", 1}, {"burstCount", 5}, {"rateOverTime", 50}, {"startLifetime", 10}});
    ps->SetEmissionEnabled(false);
    Step(ps, 0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsAlive()) << "still in its cycle";
    ps->Emit(3);
    EXPECT_EQ(ps->ParticleCount(), 3);
    ps->SetEmissionEnabled(true);
    // Seven steps make 0.109375 s, and 50 per second over that is 5.47, so 5 whole particles. The
    // half second with emission off leaves no debt; otherwise 25 more would appear here.
    Step(ps, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 3 + 5) << "the rate resumes; the burst of this cycle was missed";
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndWithClearDropsTheParticles) {
    ParticleSystem* ps =
        Make({{"duration", 5}, {"looping", true}, {"burstCount", 6}, {"rateOverTime", 20}, {"startLifetime", 10}});
    Step(ps, 0.1f);
    const int before = ps->ParticleCount();
    // The rate gives 20 * 0.109375 = 2.19, so 2 particles join the burst of 6.
    ASSERT_EQ(before, 6 + 2);
    ps->Stop();
    Step(ps, 1.0f);
    EXPECT_EQ(ps->ParticleCount(), before) << "no new particles, the old ones live on";
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_FALSE(ps->IsPlaying());
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    // A single step of 1/64 s: the rate earns only 0.31 of a particle, which leaves the burst
    // alone in the count.
    Step(ps, 0.01f);
    EXPECT_EQ(ps->ParticleCount(), 6) << "Play starts a new cycle with its burst";
}

TEST_F(ParticleSystemTest, StorageIsFixedAtCreationAndSteadyEmissionAllocatesNothing) {
    ParticleSystem* ps = Make({{"maxParticles", 8}, {"looping", true}, {"duration", 0.25}, {"burstCount", 20},
                               {"rateOverTime", 100}, {"startLifetime", {0.1, 0.4}}, {"gravityModifier", 1},
                               {"colorOverLifetime", true}, {"drag", 0.5}});
    Step(ps, 0.05f);
    EXPECT_EQ(ps->ParticleCount(), 8) << "the surplus of a burst is dropped";
    EXPECT_EQ(ps->Capacity(), 8);
    long allocations;
    {
        // Counting starts after the store has been filled once, and the result is copied out so
        // that the assertions run outside the counted span.
        Tests::AllocationCounter counter;
        // 300 frames are 5 s, or 20 cycles of 0.25 s. Bursts keep meeting the limit of 8 while
        // particles die after 0.1 to 0.4 s, so slots are reused many times.
        for (int i = 0; i < 300; ++i) w.Frames(1);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_LE(ps->ParticleCount(), 8);
    // Without this check a system that had stopped emitting would pass the two above.
    EXPECT_GT(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesMoveAgeFadeAndShrinkOverTheirLife) {
    ParticleSystem* ps = Make({{"burstCount", 1}, {"rateOverTime", 0}, {"startLifetime", 2}, {"startSpeed", 4},
                               {"startSize", 2}, {"shape", "cone"}, {"coneAngle", 0}, {"gravityModifier", 0.5},
                               {"startColor", {1, 0, 0, 1}}, {"colorOverLifetime", true}, {"endColor", {0, 0, 1, 0}},
                               {"endSizeScale", 0.5}});
    ps->Simulate(0);  // emits the burst
    ASSERT_EQ(ps->ParticleCount(), 1);
    const glm::vec3 g = w.engine.Physics().Gravity();
    // One second in all, half of the lifetime of 2 s. Colour and size should thus be halfway: red
    // to blue gives 0.5 each, alpha 1 to 0 gives 0.5, and size 2 to 1 gives 1.5.
    for (int i = 0; i < 100; ++i) ps->Simulate(0.01f);
    const engine::Particle& p = ps->Particles()[0];
    EXPECT_NEAR(p.age, 1.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 4 + 0.5f * g.y * 1.0f, 1e-3f) << "straight up, pulled down by half the gravity";
    // Stepwise integration drifts a little from the closed formula, hence the wider tolerance than
    // for the velocity.
    EXPECT_NEAR(p.position.y, 4 * 1.0f + 0.5f * 0.5f * g.y, 0.05f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(p.size, 1.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingSystemLocalOnesGoWithIt) {
    for (const bool world : {true, false}) {
        SCOPED_TRACE(world ? "world" : "local");
        ParticleSystem* ps = Make({{"burstCount", 1}, {"rateOverTime", 0}, {"startLifetime", 5}, {"startSpeed", 0},
                                   {"simulateInWorldSpace", world}});
        ps->GetTransform().SetPosition({10, 0, 0});
        ps->Simulate(0);
        ps->GetTransform().SetPosition({10, 0, 50});
        ps->Simulate(0.1f);
        ASSERT_EQ(ps->ParticleCount(), 1);
        EXPECT_EQ(ps->SimulatesInWorldSpace(), world);
        // A particle's position is stored in the space it is simulated in. The world one keeps the
        // place of emission, x = 10; the local one stays at the object's own origin wherever the
        // object goes.
        const glm::vec3 expected = world ? glm::vec3(10, 0, 0) : glm::vec3(0);
        EXPECT_NEAR(glm::distance(ps->Particles()[0].position, expected), 0.0f, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, RunsOnTheScaledGameClockOnlyWhileActiveAndRestartsWhenEnabled) {
    ParticleSystem* ps = Make({{"duration", 1}, {"burstCount", 3}, {"rateOverTime", 0}, {"startLifetime", 1}});
    w.Frames(1);
    ASSERT_EQ(ps->ParticleCount(), 3);
    w.engine.GetClock().SetTimeScale(0.5f);
    w.Frames(60);  // one unscaled second: half a second of game time
    // The first frame ran at full speed, so the time may stand 1/60 s above the half second; the
    // tolerance of 0.02 covers that.
    EXPECT_NEAR(ps->Time(), 0.5f, 0.02f);
    EXPECT_EQ(ps->ParticleCount(), 3);

    ps->GetSceneObject().SetActive(false);
    // At half speed these frames are 2 s of game time, twice the lifetime, so the particles would
    // be gone had the system gone on simulating.
    w.Frames(240);
    EXPECT_EQ(ps->ParticleCount(), 3) << "an inactive system does not simulate";
    ps->GetSceneObject().SetActive(true);
    // Activation clears the old particles at once, before any frame; the new burst comes with the
    // next frame.
    EXPECT_EQ(ps->ParticleCount(), 0) << "played anew: the old particles are gone";
    EXPECT_TRUE(ps->IsPlaying());
    w.Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 3);

    ParticleSystem* manual = Make({{"playOnEnable", false}, {"burstCount", 3}});
    w.Frames(5);
    EXPECT_FALSE(manual->IsAlive());
    EXPECT_EQ(manual->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, TheSameSeedAndObjectGiveTheSameParticlesAndSiblingsDiffer) {
    const nlohmann::json fields = {{"burstCount", 10}, {"rateOverTime", 0}, {"shape", "sphere"},
                                   {"startSpeed", {1, 5}}, {"startLifetime", {1, 2}}};
    // Returns the particle by value, so b stays valid after the second world is destroyed at the
    // end of its block.
    auto fourth = [](ParticleSystem* ps) {
        ps->Simulate(0);
        return ps->Particles()[3];
    };
    engine::Random::Seed(42);
    const engine::Particle a = fourth(Make(fields, "Smoke"));
    const uint32_t globalNext = engine::Random::NextUInt();
    engine::Particle b;
    {
        // A fresh engine with the same seed builds the same object at the same place in its scene.
        ParticleWorld again;
        engine::Random::Seed(42);
        b = fourth(again.Make(fields, "Smoke"));
        EXPECT_EQ(engine::Random::NextUInt(), globalNext) << "effects draw nothing from the game's random source";
    }
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.velocity, b.velocity);
    EXPECT_EQ(a.lifetime, b.lifetime);
    // This object differs from the first in its name and also in its place in the scene; the check
    // does not tell which of the two changed the numbers.
    const engine::Particle c = fourth(Make(fields, "Fire"));
    EXPECT_NE(a.velocity, c.velocity) << "another object draws other numbers";
}

TEST_F(ParticleSystemTest, ContentErrorsNameTheFieldOrTheSystem) {
    struct Case {
        nlohmann::json fields;
        const char* fragment;
    } cases[] = {
        {{{"shape", "cube"}}, "field 'shape'"},
        {{{"startSpeed", {5, 1}}}, "min is above its max"},
        {{{"startSize", "big"}}, "expected a number or [min, max]"},
        {{{"maxParticles", 0}}, "maxParticles must be between 1 and"},
        {{{"duration", 0}}, "duration must be above 0"},
        {{{"sparkle", true}}, "sparkle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        try {
            Make(c.fields);
            // Reached only if Make did not throw. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace
