// What the game camera shows over whole bot runs of the real game: the
// character near the middle of the screen at spawn, and the drawn ground
// under every corner of the view from the first frame, through a run and
// the level laid anew after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Game.h"
#include "core/signals/Signal.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "player/Player.h"
#include "support/GameOptions.h"

namespace {

struct Aspect {
    const char* what;
    float value;  // width / height
};
// Portrait phones (540x960 and 1080x1920 share 9:16) and a tablet.
const Aspect kAspects[] = {{"9:16", 9.0f / 16.0f}, {"9:19.5", 9.0f / 19.5f}, {"3:4", 3.0f / 4.0f}};

// Where the character is drawn across the screen: 0 the left edge, 1 the right.
float ScreenX(const engine::Camera& camera, float aspect, const glm::vec3& p) {
    const glm::vec4 clip = camera.ViewProjection(aspect) * glm::vec4(p, 1.0f);
    return (clip.x / clip.w + 1.0f) / 2.0f;
}

bool RayHitsBox(const glm::vec3& from, const glm::vec3& to, const glm::vec3& lo, const glm::vec3& hi) {
    float t0 = 0.0f, t1 = 1.0f;
    const glm::vec3 d = to - from;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-9f) {
            if (from[a] < lo[a] || from[a] > hi[a]) return false;
            continue;
        }
        float ta = (lo[a] - from[a]) / d[a], tb = (hi[a] - from[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// The first corner of the view (between the near and the far plane) that
// meets none of the drawn ground pieces of the road now laid; empty when
// the ground fills every corner.
std::string UncoveredCorner(engine::Scene& scene, const engine::Camera& camera, float aspect) {
    std::vector<engine::MeshRenderer*> renderers;
    scene.FindObjectsOfType(renderers);
    std::vector<std::pair<glm::vec3, glm::vec3>> ground;
    for (engine::MeshRenderer* r : renderers) {
        glm::vec3 lo, hi;
        if (r->GetSceneObject().Name() == "Ground" && r->IsActiveAndEnabled() && r->WorldBounds(lo, hi))
            ground.emplace_back(lo, hi);
    }
    const glm::mat4 inv = glm::inverse(camera.ViewProjection(aspect));
    for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        glm::vec4 n = inv * glm::vec4(corner, -1, 1), f = inv * glm::vec4(corner, 1, 1);
        const glm::vec3 from = glm::vec3(n) / n.w, to = glm::vec3(f) / f.w;
        if (std::none_of(ground.begin(), ground.end(),
                         [&](const auto& b) { return RayHitsBox(from, to, b.first, b.second); })) {
            const float t = to.y < 0 ? from.y / (from.y - to.y) : 1.0f;
            const glm::vec3 at = from + (to - from) * t;
            return std::string(corner.x < 0 ? "left " : "right ") + (corner.y < 0 ? "bottom" : "top") +
                   " corner, meeting the road's level at (" + std::to_string(at.x) + ", " + std::to_string(at.z) +
                   ") among " + std::to_string(ground.size()) + " ground pieces";
        }
    }
    return {};
}

TEST(CameraFramingScenario, TheCharacterSpawnsMidScreenAndTheGroundFillsTheViewThroughRunsAndRestarts) {
    App::Options o = Tests::BotOptions("camera-framing", 3);
    std::filesystem::remove_all(o.dataDir);
    App::Game game(o);
    game.Load();
    engine::Scene& scene = game.GetEngine().GetScene();

    int spawns = 0, overs = 0;
    PlayerControl::Player* spawned = nullptr;
    std::vector<SignalsFramework::Subscription> subs;
    subs.push_back(GM::Hub::PlayerSpawned.Subscribe([&](PlayerControl::Player* p) {
        ++spawns;
        spawned = p;
    }));
    subs.push_back(GM::Hub::GameOver.Subscribe([&] { ++overs; }));

    int centredChecks = 0, uncovered = 0;
    long long framesAfterRestart = 0;
    for (int frame = 1; frame <= 60 * 120 && framesAfterRestart < 120; ++frame) {
        const int spawnsBefore = spawns;
        game.RunFrame();
        const engine::Camera* camera = engine::Camera::Main(scene);
        ASSERT_NE(camera, nullptr);
        if (spawns > spawnsBefore) {
            // Drawn at spawn: the camera has just been placed behind the spawn point.
            for (const Aspect& a : kAspects) {
                const float x = ScreenX(*camera, a.value, spawned->GetTransform().Position());
                EXPECT_GT(x, 0.4f) << a.what << ", spawn " << spawns;
                EXPECT_LT(x, 0.6f) << a.what << ", spawn " << spawns;
            }
            ++centredChecks;
        }
        for (const Aspect& a : kAspects) {
            const std::string gap = UncoveredCorner(scene, *camera, a.value);
            if (!gap.empty() && uncovered++ < 5)
                ADD_FAILURE() << "frame " << frame << " (" << spawns << " spawns, " << overs << " runs ended), "
                              << a.what << ": no ground under the " << gap;
        }
        if (spawns >= 2) ++framesAfterRestart;
    }
    for (auto& s : subs) s.Dispose();

    EXPECT_GE(overs, 1);
    EXPECT_GE(centredChecks, 2) << "the first spawn and the one after a run ended";
    EXPECT_EQ(uncovered, 0) << "frames and window shapes where the view looked past the ground";
    std::filesystem::remove_all(o.dataDir);
}

}  // namespace
