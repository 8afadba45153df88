// Escape / the system back gesture through the real game: in a run it pauses
// under the panel and resumes, the panel's MENU leaves the run for the menu,
// and in the menu it saves the profile and ends the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Game.h"
#include "app/MenuBot.h"
#include "core/update/UpdateSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "flow/Hub.h"
#include "flow/ProgramRequests.h"
#include "player/Player.h"
#include "progression/PlayerDataFile.h"
#include "progression/PlayerProfile.h"
#include "support/GameOptions.h"
#include "support/MenuRunScenario.h"
#include "support/TestWorld.h"
#include "ui/MainMenu.h"
#include "ui/NewRecordScreen.h"
#include "ui/PausePanel.h"

namespace {

using engine::InputEvent;
using GM::Hub;

// Drives the real game through queued input events alone, so a test covers the whole path from key
// or pointer to panel. The panel and the menu are looked up afresh on each call and dereferenced
// at once, so both must exist in the scene even while they are not shown.
class PausePanelScenario : public Tests::MenuRunScenario {
protected:
    PausePanelScenario() : MenuRunScenario("pause-panel") {}
    engine::Scene& Scene() { return game->GetEngine().GetScene(); }
    UI::PausePanel& Pause() { return *Scene().FindObjectOfType<UI::PausePanel>(true); }
    UI::MainMenu& Menu() { return *Scene().FindObjectOfType<UI::MainMenu>(true); }
    void Key(bool down) {
        InputEvent e;
        e.type = InputEvent::Type::Key;
        e.key = static_cast<int>(engine::Key::Back);
        e.pressed = down;
        game->GetEngine().GetInput().Queue(e);
    }
    // Press and release go into separate frames, so the game runs one frame with the key down and
    // one with it up. Each call therefore costs two frames, and a second call starts with a fresh
    // press.
    void Back() {
        Key(true);
        Frames(1);
        Key(false);
        Frames(1);
    }
    // Pointer events carry screen positions while the button's rectangle is in canvas units, so
    // its centre is converted by the canvas that laid it out. The button must have been through a
    // layout first.
    void Press(engine::Button& b) {
        const auto* rect = b.GetSceneObject().GetComponent<engine::RectTransform>();
        const glm::vec2 at = rect->LaidOutBy()->CanvasToScreen(rect->CanvasRect().Center());
        for (auto type : {InputEvent::Type::PointerDown, InputEvent::Type::PointerUp}) {
            InputEvent e;
            e.type = type;
            e.position = at;
            game->GetEngine().GetInput().Queue(e);
            Frames(1);
        }
    }
};

TEST_F(PausePanelScenario, BackPausesARunUnderThePanelAndResumesIt) {
    Ride();
    Back();
    // Taken after the pause has begun, so the exact comparison below allows no movement at all.
    const glm::vec3 before = player->GetTransform().Position();
    EXPECT_TRUE(Pause().IsShown());
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused());
    Frames(120);
    EXPECT_EQ(player->GetTransform().Position(), before) << "nothing of the run goes on behind the panel";
    Press(*Pause()._resumeButton);
    EXPECT_FALSE(Pause().IsShown());
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
    Frames(10);
    EXPECT_GT(player->GetTransform().Position().z, before.z) << "the run goes on";
    // The first call pauses the run again, the second closes the panel.
    Back();
    Back();
    EXPECT_FALSE(Pause().IsShown()) << "Back on the panel resumes";
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
    EXPECT_EQ(gameOvers, 0);
}

TEST_F(PausePanelScenario, MenuLeavesTheRunForTheMenuAndBackThereSavesAndEnds) {
    Ride();
    Back();
    Press(*Pause()._menuButton);
    EXPECT_EQ(gameOvers, 1) << "the run ends as a run does";
    EXPECT_FALSE(player->IsCommissioned());
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_FALSE(Scene().FindObjectOfType<UI::NewRecordScreen>(true)->IsShown()) << "straight to the menu";
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused());
    EXPECT_EQ(game->RunsEnded(), 1);
    EXPECT_FALSE(game->Finished());

    Frames(30);
    // Set in memory only, so 77 can reach the file only through the save that Back makes.
    Profile::PlayerProfile::SetInGameCurrency(77);  // something the file does not hold yet
    Back();
    EXPECT_TRUE(GM::ProgramRequests::QuitRequested());
    EXPECT_TRUE(game->Finished());
    // Reads the file itself, since the profile in memory would show 77 without any save.
    const Profile::LoadResult stored = Profile::LoadFromFile(Profile::PlayerProfile::FullPath());
    ASSERT_EQ(stored.status, Profile::LoadResult::Status::Loaded) << stored.error;
    EXPECT_EQ(stored.data.InGameCurrency, 77) << "saved before quitting";
}

}  // namespace
