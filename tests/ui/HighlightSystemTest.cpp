/*
 * Plays real jumps with a character on a car, and fires some hub signals by hand, to check when
 * the highlight marker is visible, how large it is and where it stands. Each case builds its own
 * world, spawns the character on a car and makes it jump before it expects to see the marker. The
 * world's log records jumps and other signals, so waits run frame by frame until an entry appears
 * or a frame limit is reached.
 */
#include "ui/HighlightSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/content/Template.h"
#include "flow/Hub.h"
#include "player/CarController.h"
#include "player/Player.h"
#include "support/PlayerTestWorld.h"

namespace {

using PlayerControl::Player;
using UI::HighlightSystem;

// Must equal `_playerVisualOffset` in the template below, since `Follows` adds it to the landing
// point to work out where the marker belongs.
const glm::vec3 kOffset(0, 0.05f, 0);

// The character's road with a highlight system and its marker.
struct HighlightWorld : Tests::PlayerTestWorld {
    HighlightSystem* highlight = nullptr;
    engine::SceneObject* marker = nullptr;

    HighlightWorld() : PlayerTestWorld(100.0f) {
        engine::Template tpl(nlohmann::json::parse(R"({"name": "Highlight", "components": [
            {"type": "HighlightSystem", "fields": {"_playerHighlightRoot": "#marker", "_playerVisualOffset": [0, 0.05, 0]}}],
            "children": [{"name": "PlayerHighlight", "id": "marker"}]})"),
                             "highlight.json", engine().Assets());
        // `#marker` in the fields refers to the child whose id is `marker`, so the system and this
        // fixture handle the same object.
        highlight = tpl.Instantiate(Scene()).GetComponent<HighlightSystem>();
        marker = highlight->_playerHighlightRoot.Get();
    }
    // Jumps off the car the character rides; false when no jump came.
    bool Jump() {
        // Counted before the press, so that only a jump made by this press and release ends the
        // wait, not one logged earlier.
        const size_t jumps = log.jumps.size();
        Press();
        Frames(1);
        Release();
        return FramesUntil([&] { return log.jumps.size() > jumps; }, 10) > 0;
    }
    bool Follows(Player* p) const {
        return glm::distance(marker->GetTransform().Position(), p->CarCheckPos() + kOffset) < 1e-4f;
    }
};

TEST(HighlightSystem, AJumpShowsTheMarkerAtTwiceTheAreaSizeFollowingTheLandingPointEveryFrame) {
    HighlightWorld w;
    ASSERT_TRUE(w.marker);
    EXPECT_FALSE(w.marker->ActiveSelf()) << "hidden from the start";
    Player* p = w.Spawn(w.Car(1, 0, 18));
    // Set before the jump, which carries it as its area size: 1.5 gives a marker scale of 3.
    p->_radiusCircle = 1.5f;
    ASSERT_TRUE(w.Jump());
    ASSERT_EQ(w.log.jumps.back().AreaSize, 1.5f);
    EXPECT_TRUE(w.marker->ActiveSelf());
    EXPECT_EQ(w.marker->GetTransform().LocalScale(), glm::vec3(3.0f));

    const float startZ = p->CarCheckPos().z;
    for (int i = 0; i < 20; ++i) {
        w.Frames(1);
        ASSERT_TRUE(w.marker->ActiveSelf());
        EXPECT_TRUE(w.Follows(p)) << "frame " << i;
    }
    // Without this distance check, a marker standing still over a motionless landing point would
    // pass the loop above.
    EXPECT_GT(p->CarCheckPos().z - startZ, 5.0f) << "the landing point runs ahead with the character";

    // Near the road the character stops offering targets and the marker goes.
    ASSERT_GT(w.FramesUntil([&] { return w.log.hideHighlight > 0; }, 200), 0);
    EXPECT_FALSE(w.marker->ActiveSelf());
    ASSERT_GT(w.FramesUntil([&] { return w.log.hitGround > 0; }, 200), 0);
    EXPECT_FALSE(w.marker->ActiveSelf());
}

TEST(HighlightSystem, EachHideEventHidesItUntilTheNextJumpWhichRetargetsAndRescales) {
    struct Case {
        const char* name;
        SignalsFramework::Signal<>& signal;
    } cases[] = {
        {"HideHighlight", GM::Hub::HideHighlight},
        {"AttachmentStarted", GM::Hub::AttachmentStarted},
        {"PlayerHitGround", GM::Hub::PlayerHitGround},
        {"GameOver", GM::Hub::GameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each signal, so that no case starts with a marker already hidden by the
        // one before.
        HighlightWorld w;
        Player* p = w.Spawn(w.Car(1, 0, 18));
        ASSERT_TRUE(w.Jump());
        w.Frames(3);
        ASSERT_TRUE(w.Follows(p));
        c.signal.Fire();
        EXPECT_FALSE(w.marker->ActiveSelf());
        // Taken after the hide, while the character is still flying: a marker that went on
        // following would have moved away from it five frames later.
        const glm::vec3 left = w.marker->GetTransform().Position();
        w.Frames(5);  // high in the air: the character itself hides nothing yet
        EXPECT_FALSE(w.marker->ActiveSelf());
        EXPECT_EQ(w.marker->GetTransform().Position(), left) << "no longer moved";

        // The next jump (here announced by hand) shows it again for its own area.
        PlayerControl::JumpOutData next;
        next.Player = p;
        next.AreaSize = 4;
        GM::Hub::PlayerJumped.Fire(next);
        EXPECT_TRUE(w.marker->ActiveSelf());
        EXPECT_EQ(w.marker->GetTransform().LocalScale(), glm::vec3(8.0f));
        w.Frames(1);
        EXPECT_TRUE(w.Follows(p));
        // Disabled, it stops following.
        w.highlight->SetEnabled(false);
        const glm::vec3 at = w.marker->GetTransform().Position();
        w.Frames(2);
        EXPECT_EQ(w.marker->GetTransform().Position(), at);
    }
}

TEST(HighlightSystem, HookingATargetHidesItAndTheJumpOffThatCarShowsItAgain) {
    HighlightWorld w;
    Cars::CarController* first = w.Car(1, 0, 18);
    Cars::CarController* target = w.Car(1, 14, 18);
    Player* p = w.Spawn(first);
    ASSERT_TRUE(w.Jump());
    ASSERT_GT(w.FramesUntil([&] { return p->JumpTarget() == target; }, 60), 0);
    EXPECT_TRUE(w.marker->ActiveSelf());
    w.Press();
    // Either state ends the wait, so an attachment that completes within a single frame is not
    // missed.
    ASSERT_GT(w.FramesUntil([&] { return p->Hook().IsAttaching() || p->AttachedToCar; }, 30), 0);
    EXPECT_FALSE(w.marker->ActiveSelf());
    ASSERT_GT(w.FramesUntil([&] { return p->AttachedToCar; }, 60), 0);
    w.Frames(20);
    EXPECT_FALSE(w.marker->ActiveSelf());
    // The press has been held since the hook, and letting go is what makes the second logged jump;
    // the first came from `Jump`.
    w.Release();
    ASSERT_GT(w.FramesUntil([&] { return w.log.jumps.size() == 2; }, 10), 0);
    EXPECT_TRUE(w.marker->ActiveSelf());
    w.Frames(1);
    EXPECT_TRUE(w.Follows(p));
}

}  // namespace
