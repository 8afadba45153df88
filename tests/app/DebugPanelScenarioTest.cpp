// The debug panel through the real game, headless: opened with F1 during a
// run, its buttons pressed with the pointer where they stand on screen.
// Pausing freezes the run (update loop and physics) until unpausing; the game
// hears no press made on the panel; unlock-all unlocks every car and leaves the last
// current; the camera follows its options at its next frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/MenuBot.h"
#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "core/update/UpdateSystem.h"
#include "engine/debugui/DebugPanel.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/EulerAngles.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "flow/DebugOptions.h"
#include "flow/Hub.h"
#include "player/CameraControl.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "support/GameOptions.h"
#include "support/MenuRunScenario.h"
#include "support/TestWorld.h"

namespace {

using engine::InputEvent;
using GM::Hub;
using Profile::PlayerProfile;

class DebugPanelScenario : public Tests::MenuRunScenario {
protected:
    DebugPanelScenario() : MenuRunScenario("debug-panel") {}
    engine::Engine& Engine() { return game->GetEngine(); }
    engine::DebugPanel& Panel() { return Engine().Debug(); }
    PlayerControl::CameraControl& Camera() {
        return *Engine().GetScene().FindObjectOfType<PlayerControl::CameraControl>();
    }
    void Queue(InputEvent::Type type, glm::vec2 at = {}, int key = 0, bool pressed = false) {
        InputEvent e;
        e.type = type;
        e.position = at;
        e.key = key;
        e.pressed = pressed;
        Engine().GetInput().Queue(e);
    }
    void F1() {
        Queue(InputEvent::Type::Key, {}, static_cast<int>(engine::Key::F1), true);
        Frames(1);
        Queue(InputEvent::Type::Key, {}, static_cast<int>(engine::Key::F1), false);
        Frames(1);  // a new window shows from its second frame
    }
    // A tap on the option's widget, where the panel drew it: at `x` of its width.
    void Tap(const char* option, float x = 0.5f) {
        glm::vec2 lo, hi;
        ASSERT_TRUE(Panel().ItemRect(option, lo, hi)) << option << " is not on the panel";
        const glm::vec2 at(lo.x + (hi.x - lo.x) * x, (lo.y + hi.y) * 0.5f);
        Queue(InputEvent::Type::PointerDown, at);
        Frames(1);
        Queue(InputEvent::Type::PointerUp, at);
        Frames(1);
    }
};

TEST_F(DebugPanelScenario, PauseFreezesTheRunAndItsPhysicsUntilUnpauseAndTheGameHearsNoTapOnThePanel) {
    Ride();
    F1();
    ASSERT_TRUE(Panel().IsOpen());
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
    // What the game hears of the pointer: a release is a jump.
    const auto taps = [] { return Hub::InputTap.FireCount() + Hub::InputUnTap.FireCount(); };
    const auto tapsBefore = taps();
    // A tap on an empty spot of the panel while the run goes on (beside the
    // last button, where the game's own screen has nothing): the panel's, no jump.
    glm::vec2 lo, hi, buttonLo, buttonHi;
    ASSERT_TRUE(Panel().WindowRect(lo, hi));
    ASSERT_TRUE(Panel().ItemRect("UnlockAllCars", buttonLo, buttonHi));
    const glm::vec2 empty(hi.x - Panel().FontSize(), (buttonLo.y + buttonHi.y) * 0.5f);
    Queue(InputEvent::Type::PointerDown, empty);
    Frames(1);
    Queue(InputEvent::Type::PointerUp, empty);
    Frames(30);
    EXPECT_EQ(taps(), tapsBefore);
    Tap("IsPausedSystem");
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused());
    const glm::vec3 at = player->GetTransform().Position();
    const uint64_t steps = Engine().Physics().StepCount();
    Frames(90);
    EXPECT_EQ(player->GetTransform().Position(), at) << "the run stands still";
    EXPECT_EQ(Engine().Physics().StepCount(), steps) << "and so does the physics world";

    Tap("IsUnPausedSystem");
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
    Frames(20);
    EXPECT_GT(player->GetTransform().Position().z, at.z) << "the run goes on";
    EXPECT_GT(Engine().Physics().StepCount(), steps);
    EXPECT_EQ(taps(), tapsBefore) << "taps on the panel, none the game's";
    EXPECT_EQ(gameOvers, 0);
}

TEST_F(DebugPanelScenario, UnlockAllUnlocksEveryCarAndTheLastBecomesCurrent) {
    Ride();
    const Data::CarDataList& catalogue = Engine().Assets().Load<Data::CarDataList>("cars/CarDataList");
    ASSERT_GT(catalogue.AllCars().size(), 2u);
    ASSERT_LT(static_cast<size_t>(PlayerProfile::TotalUnlockedCars()), catalogue.AllCars().size());
    F1();
    Tap("UnlockAllCars");
    for (const Data::CarData* car : catalogue.AllCars()) EXPECT_TRUE(PlayerProfile::IsCarUnlocked(car->Id())) << car->Id();
    EXPECT_EQ(static_cast<size_t>(PlayerProfile::TotalUnlockedCars()), catalogue.AllCars().size());
    EXPECT_EQ(PlayerProfile::CurrentCar(), catalogue.AllCars().back()->Id());
}

TEST_F(DebugPanelScenario, TheCameraFollowsItsOptionsAndRotationYAtZeroTurnsItAtTheNextFrame) {
    Ride();
    PlayerControl::CameraControl& camera = Camera();
    const auto facing = [&](glm::vec3 euler) {
        return std::fabs(glm::dot(camera.GetTransform().Rotation(), engine::EulerToQuat(euler)));
    };
    EXPECT_EQ(camera.Offset(), glm::vec3(5.5f, 17, -18));
    EXPECT_NEAR(facing({38.50001f, 344, 9}), 1.0f, 1e-6);
    F1();
    glm::vec2 lo, hi;
    ASSERT_TRUE(Panel().ItemRect("RotationY", lo, hi));
    const glm::vec2 leftEnd(lo.x + 1, (lo.y + hi.y) * 0.5f);  // the slider's low end: 0
    Queue(InputEvent::Type::PointerDown, leftEnd);
    Frames(1);
    EXPECT_EQ(GM::DebugOptions::Current()->RotationY(), 0);
    EXPECT_NEAR(facing({38.50001f, 0, 9}), 1.0f, 1e-6) << "turned in the frame the slider moved";
    Queue(InputEvent::Type::PointerUp, leftEnd);
    Frames(1);
    EXPECT_NEAR(facing({38.50001f, 0, 9}), 1.0f, 1e-6);
    EXPECT_EQ(camera.Offset(), glm::vec3(5.5f, 17, -18)) << "the offset as it was";
}

}  // namespace
