// Runs of the real game played headless by the bot: effects are spawned at
// landings, crashes and falls, simulate their particles, go back to their
// pools, and the pools never grow during play; the landing marker shows at
// every jump and is gone at every game over.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

#include "app/Game.h"
#include "effects/ParticleObject.h"
#include "effects/VFXSystem.h"
#include "core/pooling/PoolingExt.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/render/ParticleSystem.h"
#include "flow/Hub.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"
#include "ui/HighlightSystem.h"

namespace {

using GM::Hub;

// Keyed by template name, so comparing two of these maps catches a pool that grew as well as one
// that appeared or vanished in between.
std::map<std::string, size_t> EffectPoolTotals() {
    std::map<std::string, size_t> totals;
    for (const auto& s : Pooling::PoolingExt::Stats())
        if (s.Auto && s.Template != "AudioObject") totals[s.Template] = s.Total;  // the sound emitters share the pooler
    return totals;
}

TEST(VFXScenario, BotRunsSpawnEffectsThatPlayAndReturnWhilePoolsStayFlat) {
    App::Options o = Tests::BotOptions("vfx-scenario", 8);
    // Clears what an earlier run may have left on disk before the game is built, so saved data
    // cannot steer this run.
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    App::Game game(o);
    game.Load();
    game.RunFrame();  // the prewarmer fills the pools in its start frame
    engine::Scene& scene = game.GetEngine().GetScene();
    auto* vfx = scene.FindObjectOfType<FX::VFXSystem>();
    auto* highlight = scene.FindObjectOfType<UI::HighlightSystem>();
    ASSERT_TRUE(vfx && highlight);
    engine::SceneObject* marker = highlight->_playerHighlightRoot.Get();
    ASSERT_TRUE(marker);
    // The baseline has to be taken after the first frame and before any play; every later
    // comparison is against these totals.
    const auto prewarmed = EffectPoolTotals();
    ASSERT_EQ(prewarmed.size(), 4u) << "the four effects are prewarmed";

    std::map<std::string, int> spawned;
    int overs = 0, jumps = 0, shownAtJump = 0, leftAtGameOver = 0, markerAtGameOver = 0;
    std::vector<SignalsFramework::Subscription> subs;
    // The returned callback keeps a reference to the spawned map and a copy of the name pointer,
    // so it must not be called once this test's locals are gone. The position it receives is
    // ignored.
    auto count = [&](const char* name) { return [&spawned, name](glm::vec3) { ++spawned[name]; }; };
    subs.push_back(Hub::SpawnExplosion.Subscribe(count("explosion")));
    subs.push_back(Hub::SpawnFlyingAwayCube.Subscribe(count("cube")));
    subs.push_back(Hub::SpawnCloudParticle.Subscribe(count("cloud")));
    subs.push_back(Hub::SpawnHitACarParticle.Subscribe(count("hit")));
    subs.push_back(Hub::PlayerJumped.Subscribe([&](PlayerControl::JumpOutData) {
        ++jumps;
        // The bool adds 0 or 1, so this total equals the jump count only if the marker was active
        // at each single jump.
        shownAtJump += marker->ActiveSelf();
    }));
    // Subscribed after the scene's systems, so this runs after theirs.
    subs.push_back(Hub::GameOver.Subscribe([&] {
        ++overs;
        // Queue length and pool objects in use go into one sum. Neither can be negative here, so a
        // final 0 proves both were empty at each game over.
        leftAtGameOver += static_cast<int>(vfx->ActiveCount());
        for (const auto& s : Pooling::PoolingExt::Stats())
            if (s.Auto && s.Template != "AudioObject") leftAtGameOver += static_cast<int>(s.InUse);
        markerAtGameOver += marker->ActiveSelf();
    }));

    std::vector<engine::ParticleSystem*> systems;
    int mostParticles = 0;
    size_t mostQueued = 0;
    // 60 * 300 is 18000 frames, five minutes at 60 frames a second. The loop normally leaves
    // earlier, at the fourth game over; the limit only stops a bot that never fails.
    for (int i = 0; i < 60 * 300 && overs < 4; ++i) {
        game.RunFrame();
        mostQueued = std::max(mostQueued, vfx->ActiveCount());
        // Searching the whole scene is done on every fifth frame only, and the vector is reused
        // between searches.
        if (i % 5 == 0) {
            systems.clear();
            scene.FindObjectsOfType(systems);
            int live = 0;
            for (const engine::ParticleSystem* ps : systems) live += ps->ParticleCount();
            mostParticles = std::max(mostParticles, live);
        }
    }
    // Disposed before the first ASSERT below, which can return early: the callbacks refer to
    // locals of this test and must not outlive them.
    for (auto& s : subs) s.Dispose();

    ASSERT_GE(overs, 4) << "four runs ended within five minutes";
    EXPECT_GT(spawned["hit"], 0) << "landings on cars";
    EXPECT_GT(spawned["explosion"], 0) << "crashes";
    // With four game overs this asks for at least 16 clouds.
    EXPECT_GE(spawned["cloud"], 4 * overs) << "four clouds at least at every fall";
    EXPECT_GT(mostQueued, 0u);
    EXPECT_GT(mostParticles, 0) << "effects simulate headless";
    EXPECT_EQ(leftAtGameOver, 0) << "every effect returned and the queue empty at each game over";
    EXPECT_EQ(jumps, shownAtJump) << "the marker shows at every jump";
    EXPECT_EQ(markerAtGameOver, 0);
    EXPECT_EQ(EffectPoolTotals(), prewarmed) << "no effect was made during play";
    const nlohmann::json r = game.Report();
    EXPECT_EQ(r["log"]["errors"], 0);
    EXPECT_EQ(r["log"]["warnings"], 0);
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
}

}  // namespace
