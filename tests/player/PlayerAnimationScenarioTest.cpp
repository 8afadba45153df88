// The character's animation inside the real headless game, played by the bot:
// the pose animator on the figure goes through the jump, the flight, the hook
// and the landing, the trail comes on in the jump's second phase, the road
// ends in the death poses, and the spawn attachment of every run leaves the
// figure riding without playing a landing. The animation is visual only.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/anim/Animator.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "player/AnimConst.h"
#include "player/AnimKey.h"
#include "player/Player.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace {

using GM::Hub;
using RuntimeConst::AnimConst;
using RuntimeConst::AnimKey;

struct PoseWatch {
    std::map<std::string, long long> firstFrame;   // each state's first frame as the current one
    std::vector<std::string> afterSpawn;           // the state in the frame after each spawn
    std::vector<bool> landedPendingAfterSpawn;     // hasLanded pending just after each spawn attachment
    std::vector<bool> idleAfterSpawn;              // the body's "idle" after it
    int trailFramesInJumpStartTwo = 0;
};

TEST(PlayerAnimationScenario, TheBotsRunsGoThroughJumpFlightHookLandingAndDeathAndNoSpawnPlaysALanding) {
    Tests::ResetGlobals();
    {
        App::Options o = Tests::BotOptions("player-animation", 3);
        o.runs = 3;
        App::Game game(o);
        PoseWatch w;
        PlayerControl::Player* player = nullptr;
        engine::Animator* pose = nullptr;
        bool justSpawned = false;
        std::vector<SignalsFramework::Subscription> subs;
        subs.push_back(Hub::PlayerSpawned.Subscribe([&](PlayerControl::Player* p) {
            player = p;
            pose = p->GetTransform().Find("Figure")->GetSceneObject().GetComponent<engine::Animator>();
            // The spawn point has attached the character and fired AttachmentComplete already.
            w.landedPendingAfterSpawn.push_back(pose->GetBool(AnimConst::HasLanded()));
            w.idleAfterSpawn.push_back(pose->GetBool(AnimKey::Idle()));
            justSpawned = true;
        }));
        game.Load();
        while (!game.Finished() && game.Frames() < 20000) {
            game.RunFrame();
            if (!pose || !player->GetSceneObject().ActiveInHierarchy()) continue;
            const std::string& state = pose->CurrentStateName(0);
            w.firstFrame.emplace(state, game.Frames());
            if (justSpawned) {
                w.afterSpawn.push_back(state);
                justSpawned = false;
            }
            if (state == "JumpStartTwo" && player->_trailRenderer->Enabled()) ++w.trailFramesInJumpStartTwo;
        }
        for (auto& s : subs) s.Dispose();

        EXPECT_EQ(game.RunsEnded(), 3);
        for (const char* state : {"Idle", "JumpStart", "JumpStartTwo", "Fly", "Hook", "Land", "DeathOne", "DeathTwo",
                                  "DeathThree"})
            EXPECT_TRUE(w.firstFrame.count(state)) << "never in " << state;
        EXPECT_LT(w.firstFrame["JumpStart"], w.firstFrame["JumpStartTwo"]);
        EXPECT_LT(w.firstFrame["JumpStartTwo"], w.firstFrame["Fly"]);
        EXPECT_LT(w.firstFrame["Hook"], w.firstFrame["Land"]);
        EXPECT_GT(w.trailFramesInJumpStartTwo, 0) << "the trail comes on in the jump's second phase";
        ASSERT_EQ(w.afterSpawn.size(), 3u);
        for (size_t run = 0; run < 3; ++run) {
            EXPECT_EQ(w.afterSpawn[run], "Idle") << "run " << run;
            EXPECT_FALSE(w.landedPendingAfterSpawn[run]) << "run " << run << ": the spawn attachment triggered a landing";
            EXPECT_TRUE(w.idleAfterSpawn[run]) << "run " << run;
        }
    }
    Tests::ResetGlobals();
}

}  // namespace
