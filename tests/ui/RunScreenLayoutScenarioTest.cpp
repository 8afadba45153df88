// The run's screen must leave the character in sight: the bot plays runs
// headless through the real game, and every frame of a run the character's
// body is projected through the game's camera onto the screen canvas and
// compared with the top row of the screen: the task label, at rest after its
// intro and while it swells for a task done in the run, and the coin counter.
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/glm.hpp>

#include "app/Game.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"
#include "flow/Hub.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "progression/tasks/TaskManager.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"
#include "ui/TaskLabel.h"
#include "ui/TaskScreen.h"

namespace {

using GM::Hub;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRuns = 2;
#else
constexpr int kRuns = 6;
#endif

// The character's body (its capsule, 0.8 wide and 2 high about its
// position) as a rectangle on the canvas; false when it is behind the camera.
bool BodyOnCanvas(const engine::Camera& cam, const engine::Canvas& canvas, glm::vec2 screen, glm::vec3 at,
                  engine::UiRect& out) {
    const glm::mat4 vp = cam.ViewProjection(screen.x / screen.y);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p = at + glm::vec3((i & 1) ? 0.4f : -0.4f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 0.4f : -0.4f);
        const glm::vec4 clip = vp * glm::vec4(p, 1.0f);
        if (clip.w <= 0) return false;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const glm::vec2 px((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y);
        const glm::vec2 c = canvas.ScreenToCanvas(px);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    out.min = lo;
    out.size = hi - lo;
    return true;
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

TEST(RunScreenLayoutScenario, TheTaskLabelAndCoinCounterNeverCoverTheCharacterDuringARun) {
    App::Options o = Tests::BotOptions("run-screen-layout", 3);
    o.runs = kRuns;
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
    {
        App::Game game(o);
        game.Load();
        Tests::PastTheTutorial();  // tasks run and the label plays its intro every run
        engine::Scene& scene = game.GetEngine().GetScene();
        const auto* screen = scene.FindObjectOfType<UI::TaskScreen>();
        ASSERT_TRUE(screen);
        const UI::TaskLabel* label = screen->_taskLabelObj.Get();
        ASSERT_TRUE(label && label->Prefab());
        const engine::RectTransform* labelRect = label->Prefab()->GetComponent<engine::RectTransform>();
        const engine::UiAnimator* clips = screen->_animation.Get();
        ASSERT_TRUE(labelRect && clips);
        engine::Canvas* canvas = labelRect->GetSceneObject().GetComponentInParent<engine::Canvas>();
        ASSERT_TRUE(canvas);
        const engine::SceneObject* coins = scene.Find("Currency");
        const engine::RectTransform* coinsRect = coins ? coins->GetComponent<engine::RectTransform>() : nullptr;
        ASSERT_TRUE(coinsRect);

        PlayerControl::Player* player = nullptr;
        bool inRun = false;
        auto spawned = Hub::PlayerSpawned.Subscribe([&](PlayerControl::Player* p) {
            player = p;
            inRun = true;
        });
        auto over = Hub::GameOver.Subscribe([&] { inRun = false; });

        const glm::vec2 px(static_cast<float>(o.width), static_cast<float>(o.height));
        long long checked = 0, swelling = 0;
        while (!game.Finished() && game.Frames() < 60LL * 60 * 20) {
            game.RunFrame();
            if (!inRun || !player) continue;
            const engine::Camera* cam = engine::Camera::Main(scene);
            ASSERT_TRUE(cam);
            canvas->Layout(px);
            engine::UiRect body;
            if (!BodyOnCanvas(*cam, *canvas, px, player->GetTransform().Position(), body)) continue;
            const engine::UiRect& counter = coinsRect->CanvasRect();
            ASSERT_FALSE(Overlap(body, counter)) << "frame " << game.Frames() << ": the coin counter covers the character";
            if (!label->Prefab()->ActiveInHierarchy() || clips->IsPlaying(Profile::TaskManager::kShowOnStartAnimation))
                continue;
            const engine::UiRect& card = labelRect->CanvasRect();
            ++checked;
            if (clips->IsPlaying(Profile::TaskManager::kDoneInGameAnimation)) ++swelling;
            ASSERT_FALSE(Overlap(body, card))
                << "frame " << game.Frames() << ": character at canvas (" << body.min.x << ", " << body.min.y
                << ")-(" << body.Max().x << ", " << body.Max().y << "), label (" << card.min.x << ", " << card.min.y
                << ")-(" << card.Max().x << ", " << card.Max().y << ")";
        }
        EXPECT_EQ(game.RunsEnded(), kRuns);
        EXPECT_GT(checked, 600) << "the label was settled over a good part of the runs";
        EXPECT_GT(swelling, 0) << "a task was done during a run";
        spawned.Dispose();
        over.Dispose();
    }
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
}

}  // namespace
