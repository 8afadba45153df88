// The real game played headless by the bot: the car the character steals
// skids along its curve, wandering from side to side on the road while it
// crawls, and lays skid marks that fade once the steal is over.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/Game.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarLook.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "player/Player.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace {

using GM::Hub;

TEST(SkidScenario, TheBotStealsACarThatSkidsFromSideToSideAndLaysMarksThatFade) {
    App::Options o = Tests::BotOptions("skid-scenario", 3);
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    App::Game game(o);
    game.Load();
    PlayerControl::Player* player = nullptr;
    auto spawned = Hub::PlayerSpawned.Subscribe([&](PlayerControl::Player* p) { player = p; });
    std::vector<std::string> stolen;
    auto unlocked = Hub::CarUnlocked.Subscribe([&](const std::string& id) { stolen.push_back(id); });

    // Up to the end of the first steal (the tutorial's taxi).
    Cars::CarController* car = nullptr;
    float xMin = 1e9f, xMax = -1e9f, zStart = 0, mostX = 0;
    int skidFrames = 0, mostMarks = 0;
    std::vector<engine::TrailRenderer*> trails;
    for (int i = 0; i < 60 * 60 && stolen.empty(); ++i) {
        game.RunFrame();
        Cars::CarController* riding = player && player->AttachedToCar ? player->CarController() : nullptr;
        if (!riding || !riding->IsSkidding()) continue;
        if (!car) {
            car = riding;
            zStart = car->Position().z;
            car->_skidmarks->GetComponentsInChildren(trails, true);
        }
        ASSERT_EQ(riding, car) << "one skid up to the first steal";
        ++skidFrames;
        const glm::vec3 p = car->Position();
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        mostX = std::max(mostX, std::fabs(p.x));
        for (const engine::TrailRenderer* t : trails) mostMarks = std::max(mostMarks, t->PointCount());
    }
    spawned.Dispose();
    unlocked.Dispose();
    ASSERT_EQ(stolen.size(), 1u) << "the bot stole a car within a minute";
    ASSERT_NE(car, nullptr);
    const float skidSeconds = skidFrames / 60.0f;
    EXPECT_NEAR(skidSeconds, car->CarData()->StealTime(), 0.05f) << "it skidded through the steal's wait";
    EXPECT_GT(xMax - xMin, 1.2f) << "it wandered from side to side";
    EXPECT_LT(mostX, 8.0f - 1.0f) << "and stayed on the road";
    EXPECT_LT(car->Position().z - zStart, 0.3f * 20 * skidSeconds) << "crawling while it skidded";
    EXPECT_GE(mostMarks, 10) << "skid marks behind it";
    EXPECT_FALSE(car->Look().IsLayingSkidmarks());
    EXPECT_TRUE(car->HasPlayer()) << "the ride goes on after the steal";

    // No new marks after the steal: those on the road age away (or go with
    // the car, if it is put away first) and their object hides.
    auto marks = [&] {
        int n = 0;
        for (const engine::TrailRenderer* t : trails) n += t->PointCount();
        return n;
    };
    const int marksAtEnd = marks();
    int fewest = marksAtEnd, grew = 0, frames = 0;
    for (; car->_skidmarks->ActiveInHierarchy() && frames < 60 * 4; ++frames) {
        game.RunFrame();
        grew += marks() > fewest;
        if (car->IsCommissioned()) fewest = std::min(fewest, marks());
    }
    EXPECT_FALSE(car->_skidmarks->ActiveInHierarchy());
    EXPECT_EQ(grew, 0);
    EXPECT_LT(fewest, marksAtEnd / 2) << "most had faded while the car was still on the road";
    const nlohmann::json r = game.Report();
    EXPECT_EQ(r["log"]["errors"], 0);
    EXPECT_EQ(r["log"]["warnings"], 0);
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
}

}  // namespace
