// The game camera: placement at the spawn point between runs, following the
// character's ground position at a limited speed, and the live tuning from
// the camera debug options.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>

#include "app/Game.h"
#include "core/update/UpdateSystem.h"
#include "core/debug/CameraDebugOptions.h"
#include "engine/content/Template.h"
#include "engine/scene/EulerAngles.h"
#include "flow/Hub.h"
#include "player/CameraControl.h"
#include "player/SpawnPoint.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"

namespace {

using GM::Hub;
using PlayerControl::CameraControl;
using Utility::CameraDebugOptions;

// These two repeat the spawn position and _offset in the template below. Change them together,
// since the tests work out expected positions from them.
const glm::vec3 kSpawn{0, 0.8f, 12};
const glm::vec3 kDebugOffset{5.5f, 17, -18};

class CameraControlTest : public ::testing::Test {
protected:
    Tests::TestWorld w;
    CameraControl* cam = nullptr;
    engine::Transform* t = nullptr;

    void SetUp() override {
        // The options are one shared instance, so they are reset before and after each test to
        // keep one test's tuning out of the next.
        CameraDebugOptions::Instance().Reset();
        engine::Template tpl(nlohmann::json::parse(R"({"name": "Rig", "children": [
            {"name": "SpawnPoint", "id": "spawn", "position": [0, 0.8, 12], "components": [{"type": "SpawnPoint"}]},
            {"name": "Camera", "id": "camera", "components": [{"type": "CameraControl", "fields": {
                "_spawnPoint": "#spawn", "_cameraFollowSpeed": 10, "_offset": [5.5, 17, -18]}}]}]})"),
                             "rig.json", w.engine.Assets());
        engine::SceneObject& rig = tpl.Instantiate(w.Scene());
        cam = rig.GetTransform().Find("Camera")->GetSceneObject().GetComponent<CameraControl>();
        t = &cam->GetTransform();
    }
    void TearDown() override { CameraDebugOptions::Instance().Reset(); }

    // No Player object is needed: the tests report the character's position themselves through
    // PlayerPositionChanged.
    void Spawned() { Hub::PlayerSpawned.Fire(nullptr); }
    void PlayerAt(const glm::vec3& p) { Hub::PlayerPositionChanged.Fire(p); }
};

TEST_F(CameraControlTest, BetweenRunsItStandsAtTheSpawnPointPlusItsOffset) {
    w.Frames(1);
    EXPECT_EQ(t->Position(), kSpawn + kDebugOffset);
    EXPECT_FALSE(cam->IsFollowing());
    PlayerAt({3, 1, 40});
    w.Frames(5);
    EXPECT_EQ(t->Position(), kSpawn + kDebugOffset) << "not following before PlayerSpawned";

    Spawned();
    EXPECT_TRUE(cam->IsFollowing());
    // No new position is sent after the spawn, so the camera must have kept the one reported
    // before it. The way there is about 28.2 units, or 2.8 seconds at speed 10.
    w.Frames(300);
    EXPECT_EQ(t->Position(), glm::vec3(3, 0, 40) + kDebugOffset);

    Hub::GameOver.Fire();
    // Checked with no frame in between: GameOver puts the camera back at once instead of letting
    // it glide.
    EXPECT_EQ(t->Position(), kSpawn + kDebugOffset);
    PlayerAt({0, 1, 90});
    w.Frames(5);
    EXPECT_EQ(t->Position(), kSpawn + kDebugOffset) << "stopped following";
}

// At speed 10 and 0.02 s a frame, one step is 0.2. The target lies 18 along z and 0.8 down, about
// 18.018 away, which takes 90 full steps and a short last one: 91 frames.
TEST_F(CameraControlTest, ItMovesAtMostItsSpeedTimesTheFrameTimeAndLandsOnTheTarget) {
    w.Frames(1);
    Spawned();
    PlayerAt({0, 0.8f, 30});
    const glm::vec3 target = glm::vec3(0, 0, 30) + kDebugOffset;
    glm::vec3 last = t->Position();
    int frames = 0;
    // The frame limit ends the loop if the camera never lands exactly on the target.
    while (t->Position() != target && frames < 1000) {
        w.Frames(1, 0.02);
        const float moved = glm::length(t->Position() - last);
        EXPECT_LE(moved, 0.2f + 1e-4f) << "frame " << frames;
        // Only the step that arrives may be shorter than 0.2, so easing in or out would fail here.
        if (t->Position() != target) {
            EXPECT_NEAR(moved, 0.2f, 1e-4f) << "frame " << frames;
        }
        last = t->Position();
        ++frames;
    }
    EXPECT_EQ(t->Position(), target);
    const float distance = glm::length(glm::vec3(0, 0, 30) + kDebugOffset - (kSpawn + kDebugOffset));
    // The small subtraction keeps rounding from adding a frame when the distance is nearly a whole
    // number of steps.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(distance / 0.2f - 1e-4f)));
}

TEST_F(CameraControlTest, TheCharactersHeightNeverMovesTheCamera) {
    w.Frames(1);
    Spawned();
    PlayerAt({2, 0.8f, 20});
    w.Frames(200);
    const glm::vec3 settled = t->Position();
    for (const float y : {0.8f, 6.0f, 40.0f, 0.8f}) {
        PlayerAt({2, y, 20});
        w.Frames(3);
        EXPECT_EQ(t->Position(), settled) << "height " << y;
    }
    // While following, the camera's height is the offset's alone, 17. The spawn point's 0.8 counts
    // only between runs.
    EXPECT_FLOAT_EQ(settled.y, kDebugOffset.y);
}

TEST_F(CameraControlTest, TheDebugOptionsOffsetAndAnglesApplyFromTheNextFrame) {
    w.Frames(1);
    Spawned();
    PlayerAt({0, 1, 50});
    w.Frames(400);
    const glm::quat shipped = engine::EulerToQuat({38.50001f, 344, 9});
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(t->Rotation(), shipped)), 1.0f, 1e-6);

    CameraDebugOptions& o = CameraDebugOptions::Instance();
    o.SetOffsetY(25);
    o.SetOffsetZ(-10);
    o.SetCameraRotY(0);
    const glm::vec3 before = t->Position();
    w.Frames(1, 0.02);
    EXPECT_EQ(cam->Offset(), glm::vec3(5.5f, 25, -10));
    // The camera had settled at (5.5, 17, 32) and the new target is (5.5, 25, 40), so the first
    // step must point along (0, 8, 8). Comparing directions leaves the step's length out of it.
    const glm::vec3 toNew = glm::vec3(0, 0, 50) + cam->Offset() - before;
    EXPECT_NEAR(glm::dot(glm::normalize(t->Position() - before), glm::normalize(toNew)), 1.0f, 1e-5)
        << "heading for the new target at once";
    // The new angle is reached in full after one frame, unlike the position, which still moves at
    // the limited speed.
    EXPECT_NEAR(std::fabs(glm::dot(t->Rotation(), engine::EulerToQuat({38.50001f, 0, 9}))), 1.0f, 1e-6);
    w.Frames(400);
    EXPECT_EQ(t->Position(), glm::vec3(5.5f, 25, 40));
}

TEST_F(CameraControlTest, ItKeepsFollowingWhileTheUpdateLoopIsPaused) {
    w.Frames(1);
    Spawned();
    PlayerAt({0, 1, 60});
    UpdateSys::UpdateSystem::SetIsPaused(true);
    const glm::vec3 before = t->Position();
    w.Frames(10, 0.02);
    // Ten frames of 0.02 s at speed 10 make 2 units. The target is about 48 away, so the camera
    // cannot arrive early and cut the distance short.
    EXPECT_NEAR(glm::length(t->Position() - before), 2.0f, 1e-3);
}

// Loads the real game scene instead of the small template, to check that its one camera is wired
// to its spawn point. The offset is read from the camera, so retuning it does not break this test.
TEST(CameraControlScene, TheGameSceneHasTheCameraLookingAtTheSpawnPoint) {
    App::Options o = Tests::HeadlessOptions("camera");
    App::Game game(o);
    game.Load();
    game.RunFrames(2);
    std::vector<CameraControl*> cams;
    game.GetEngine().GetScene().FindObjectsOfType(cams);
    ASSERT_EQ(cams.size(), 1u);
    auto* spawn = game.GetEngine().GetScene().FindObjectOfType<Spawning::SpawnPoint>();
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(cams[0]->_spawnPoint, spawn);
    EXPECT_EQ(cams[0]->GetTransform().Position(), spawn->Position() + cams[0]->Offset());
}

}  // namespace
