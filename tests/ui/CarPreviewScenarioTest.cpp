// The menu and the car carousel through the real game, headless, driven by
// pointer events only: the menu over the paused level at start, drags that
// scroll the row of real car models and settle on a car, taps on locked and
// unlocked cars and on the arrows' areas, a run from the tap to the results
// and back to the menu, an old profile mended once, and the new-car badge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "cars/CarLook.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/render/Renderer.h"
#include "core/physics/PhysicsSimulator.h"
#include "core/update/UpdateSystem.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/Hub.h"
#include "progression/PlayerDataFile.h"
#include "progression/PlayerProfile.h"
#include "support/TestWorld.h"
#include "ui/MainMenu.h"
#include "ui/NewRecordScreen.h"
#include "ui/preview/CarCellView3D.h"
#include "ui/preview/CarPreview.h"
#include "ui/preview/CarPreviewUI.h"
#include "ui/preview/PreviewArrow.h"

namespace {

using engine::InputEvent;
using GM::Hub;
using Profile::PlayerProfile;

// Where a finger touches the row: the middle of a 540 x 960 screen, a little
// low, on the centred car and clear of the arrows.
constexpr glm::vec2 kOnTheRow{270, 528};

class CarPreviewScenario : public ::testing::Test {
protected:
    App::Options options;
    std::unique_ptr<App::Game> game;
    std::vector<SignalsFramework::Subscription> subs;
    std::map<std::string, int> fired;
    std::vector<std::string> selected;

    void SetUp() override {
        options.headless = true;
        options.seed = 3;
        options.contentDir = LR_SOURCE_DIR "/content";
        options.dataDir = ::testing::TempDir() + "/laneraider-car-preview-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(options.dataDir);
        Tests::ResetGlobals();
    }
    void Start() {
        game = std::make_unique<App::Game>(options);
        for (auto* s : {&Hub::TapOnLockedCar, &Hub::HideMainMenu, &Hub::ShowMainMenu, &Hub::HideInGameScreen,
                        &Hub::ShowCarPreview, &Hub::ScrollPreviewPrev, &Hub::ScrollPreviewNext, &Hub::InputUnTap,
                        &Hub::InputTap, &Hub::PlayerHitGround, &Hub::GameOver})
            subs.push_back(s->Subscribe([this, name = s->Name()] { ++fired[name]; }));
        subs.push_back(Hub::PlayerJumped.Subscribe([this](PlayerControl::JumpOutData) { ++fired["PlayerJumped"]; }));
        subs.push_back(Hub::SelectCar.Subscribe([this](const std::string& id) { selected.push_back(id); }));
        game->Load();
        Tests::PastTheTutorial();  // the runs here are about the menu: no hint stops them
    }
    void TearDown() override {
        for (auto& s : subs) s.Dispose();
        game.reset();
        std::filesystem::remove_all(options.dataDir);
        Tests::ResetGlobals();
    }

    engine::Scene& Scene() { return game->GetEngine().GetScene(); }
    UI::MainMenu& Menu() { return *Scene().FindObjectOfType<UI::MainMenu>(true); }
    UI::CarPreview& Preview() { return *Scene().FindObjectOfType<UI::CarPreview>(true); }
    UI::CarPreviewUI& Panel() { return *Scene().FindObjectOfType<UI::CarPreviewUI>(true); }
    UI::NewRecordScreen& Results() { return *Scene().FindObjectOfType<UI::NewRecordScreen>(true); }
    int Count(const std::string& name) { return fired[name]; }

    void Frame() { game->RunFrame(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool Until(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) Frame();
        return done();
    }
    void Pointer(InputEvent::Type type, glm::vec2 at) {
        InputEvent e;
        e.type = type;
        e.position = at;
        game->GetEngine().GetInput().Queue(e);
    }
    void Tap(glm::vec2 at = kOnTheRow) {
        Pointer(InputEvent::Type::PointerDown, at);
        Frame();
        Pointer(InputEvent::Type::PointerUp, at);
        Frame();
    }
    // A drag across the row by dx pixels over ten frames, then the release,
    // centred on the screen's middle.
    void Drag(float dx) {
        glm::vec2 at = kOnTheRow - glm::vec2(dx / 2, 0);
        Pointer(InputEvent::Type::PointerDown, at);
        Frame();
        for (int i = 0; i < 10; ++i) {
            at.x += dx / 10;
            Pointer(InputEvent::Type::PointerMove, at);
            Frame();
        }
        Pointer(InputEvent::Type::PointerUp, at);
        Frame();
    }
    // The row at rest with a cell centred by the triggers.
    bool Settled() {
        UI::CarPreview& p = Preview();
        UI::CarPreviewUI& ui = Panel();
        if (!p.IsActive || p.Nodes.empty() || p.ForceSnapping || !ui.CenteredCar()) return false;
        const int i = ui.CenteredIndex();
        return p._centeredIndex == i && std::abs(p.Velocity) < 1e-3f &&
               std::abs(p.RowOffset() - p.Nodes[static_cast<size_t>(i)]->OffsetX) < 1e-3f;
    }
    void Settle() { ASSERT_TRUE(Until([&] { return Settled(); }, 600)) << "the row comes to rest on a car"; }
    // Drags until the car at `index` is centred.
    void DragTo(int index) {
        for (int tries = 0; tries < 12 && Panel().CenteredIndex() != index; ++tries) {
            Drag(Panel().CenteredIndex() > index ? 330.0f : -330.0f);
            Settle();
        }
        ASSERT_EQ(Panel().CenteredIndex(), index);
    }
    glm::vec2 CentreOf(const engine::Component& c) {
        const auto* rect = c.GetSceneObject().GetComponent<engine::RectTransform>();
        return rect->LaidOutBy()->CanvasToScreen(rect->CanvasRect().Center());
    }
    // The catalogue's ids in row order: the unlock order, then the locked cars.
    std::vector<std::string> RowIds() {
        std::vector<std::string> ids;
        for (const Data::CarData* c : Preview()._buffer) ids.push_back(c->Id());
        return ids;
    }
    UI::CarCellView3D& Cell(int i) { return *static_cast<UI::CarCellView3D*>(Preview().Nodes[static_cast<size_t>(i)]); }
};

TEST_F(CarPreviewScenario, MenuAtStartDragToALockedCarAndBackRideAndReturnToTheMenuWithTheRecordRaised) {
    Start();
    engine::LogCapture log;
    Frame();
    // Shown at start with nothing else firing for it: the level paused under
    // the carousel of every catalogue car, real cars from the traffic pools.
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused());
    EXPECT_EQ(Count("ShowMainMenu"), 0);
    EXPECT_EQ(Count("HideInGameScreen"), 1);
    EXPECT_TRUE(Preview().IsActive);
    EXPECT_TRUE(GM::PhysicsSimulator::IgnoreTimeScale) << "physics steps under the paused menu";
    const auto& catalogue = Preview()._skinsList->AllCars();
    ASSERT_EQ(Preview().Nodes.size(), catalogue.size());
    for (int i = 0; i < static_cast<int>(catalogue.size()); ++i) {
        ASSERT_NE(Cell(i).PreviewModel(), nullptr);
        EXPECT_TRUE(Cell(i).PreviewModel()->IsCommissioned()) << "taken from the traffic pool";
    }
    Settle();
    EXPECT_EQ(Panel().CenteredCar()->Id(), "sedan");
    EXPECT_EQ(selected, std::vector<std::string>{"sedan"}) << "the centred unlocked car is selected at once";
    // The one unlocked car first, then the locked ones in catalogue order.
    std::vector<std::string> expected{"sedan"};
    for (const Data::CarData* c : catalogue)
        if (c->Id() != "sedan") expected.push_back(c->Id());
    EXPECT_EQ(RowIds(), expected);
    EXPECT_FALSE(Panel()._arrowLeft->IsShown());
    EXPECT_TRUE(Panel()._arrowRight->IsShown());
    EXPECT_EQ(Panel()._unlockedCountTxt->text, "1");
    EXPECT_EQ(Panel()._maxCountTxt->text, std::to_string(catalogue.size()));
    EXPECT_EQ(Panel()._carName->text, Preview()._skinsList->GetCarById("sedan")->NameCar());

    // A drag to the left brings a locked car to the centre. The drag's own
    // release is no tap: nothing starts and nothing sounds.
    Drag(-330);
    Settle();
    const int locked = Panel().CenteredIndex();
    ASSERT_GT(locked, 0);
    EXPECT_FALSE(Panel().CenteredCar()->IsUnlocked());
    EXPECT_EQ(Count("TapOnLockedCar"), 0);
    EXPECT_EQ(Count("HideMainMenu"), 0);
    EXPECT_EQ(Panel()._carName->text, Panel().CenteredCar()->NameCar());
    EXPECT_EQ(PlayerProfile::CurrentCar(), "sedan") << "a locked car is never selected";
    EXPECT_EQ(selected.size(), 1u);

    Tap();
    EXPECT_EQ(Count("TapOnLockedCar"), 1) << "the locked sound";
    EXPECT_EQ(Count("HideMainMenu"), 0);
    EXPECT_TRUE(Menu().IsShown());

    DragTo(0);
    EXPECT_EQ(PlayerProfile::CurrentCar(), "sedan");
    Tap();
    EXPECT_EQ(Count("HideMainMenu"), 1);
    EXPECT_FALSE(Menu().IsShown());
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsPaused());
    EXPECT_FALSE(Preview().IsActive);
    EXPECT_TRUE(Preview().Nodes.empty()) << "the cells and their cars went back to their pools";
    EXPECT_FALSE(GM::PhysicsSimulator::IgnoreTimeScale);
    // The tap that started the run does not also act on the character.
    Frames(20);
    EXPECT_EQ(Count("PlayerJumped"), 0);
    EXPECT_EQ(Count("InputUnTap"), 0);
    ASSERT_EQ(game->Runs()->Runs().size(), 0u);

    // The run: hold a moment, let go with no touch in flight, fall.
    const int recordBefore = PlayerProfile::CurrentRecordValue();
    Pointer(InputEvent::Type::PointerDown, {270, 700});
    Frames(30);
    Pointer(InputEvent::Type::PointerUp, {270, 700});
    ASSERT_TRUE(Until([&] { return Results().IsShown(); }, 60 * 60)) << "the run ends in the results";
    EXPECT_GT(Count("PlayerJumped"), 0);
    const int record = PlayerProfile::CurrentRecordValue();
    EXPECT_GT(record, recordBefore);
    ASSERT_EQ(game->Runs()->Runs().size(), 1u);
    EXPECT_EQ(game->Runs()->Runs()[0].car, "sedan");

    Frames(10);
    Tap(CentreOf(*Results()._hideScreenButton));
    EXPECT_EQ(Count("ShowMainMenu"), 1) << "CONTINUE leads to the menu";
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused());
    EXPECT_EQ(PlayerProfile::LastRecordValue(), record) << "the record raised";
    Settle();
    EXPECT_EQ(Panel().CenteredCar()->Id(), "sedan");
    // The cells came back from their pool: they hang square in the row again,
    // not at whatever turn the pool's holder left them.
    for (int i = 0; i < static_cast<int>(Preview().Nodes.size()); ++i) {
        const glm::quat q = Cell(i).GetTransform().LocalRotation();
        EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-5f) << "cell " << i;
    }
    EXPECT_EQ(game->SceneReloads(), 0) << "a profile whose unlock order matches is left alone";
    for (const auto& l : log.Lines()) EXPECT_NE(l.text, "Test+");
}

TEST_F(CarPreviewScenario, ArrowAreasStepTheRowAndTheArrowsShowByPosition) {
    Start();
    Settle();
    UI::CarPreviewUI& ui = Panel();
    const int last = static_cast<int>(Preview().Nodes.size()) - 1;
    const glm::vec2 left = CentreOf(*ui._arrowLeft), right = CentreOf(*ui._arrowRight);
    // On the first car the left arrow is hidden, yet its area is the arrow:
    // a step to the first car again, no run.
    Tap(left);
    EXPECT_EQ(Count("ScrollPreviewPrev"), 1);
    Settle();
    EXPECT_EQ(ui.CenteredIndex(), 0);
    EXPECT_EQ(Count("HideMainMenu"), 0);

    struct Step {
        int index;
        bool leftShown, rightShown;
    };
    std::vector<Step> steps;
    for (int i = 1; i <= last; ++i) steps.push_back({i, true, i != last});
    for (const Step& s : steps) {
        Tap(right);
        Settle();
        EXPECT_EQ(ui.CenteredIndex(), s.index);
        EXPECT_EQ(ui._arrowLeft->IsShown(), s.leftShown) << "at " << s.index;
        EXPECT_EQ(ui._arrowRight->IsShown(), s.rightShown) << "at " << s.index;
    }
    Tap(right);  // past the last car: stays
    Settle();
    EXPECT_EQ(ui.CenteredIndex(), last);
    // A drag takes the row off the held cell again.
    Drag(330);
    Settle();
    EXPECT_LT(ui.CenteredIndex(), last);
    EXPECT_EQ(Count("HideMainMenu"), 0);
}

TEST_F(CarPreviewScenario, AFingerRestingOnTheRowKeepsItFromSnappingUntilLetGo) {
    Start();
    Settle();
    glm::vec2 at = kOnTheRow;
    Pointer(InputEvent::Type::PointerDown, at);
    Frame();
    for (int i = 0; i < 4; ++i) {
        at.x -= 10;
        Pointer(InputEvent::Type::PointerMove, at);
        Frame();
    }
    Frames(120);  // two seconds held still, past the snapping delay
    UI::CarPreview& p = Preview();
    const float held = p.RowOffset();
    EXPECT_LT(held, -0.05f) << "the drag moved the row";
    EXPECT_GT(std::abs(held - p.Nodes[0]->OffsetX), 0.05f) << "no snap while held";
    Pointer(InputEvent::Type::PointerUp, at);
    Settle();
    EXPECT_EQ(Panel().CenteredIndex(), 0) << "a short drag snaps back";
    EXPECT_EQ(Count("HideMainMenu"), 0);
}

TEST_F(CarPreviewScenario, ARepeatedShowMainMenuRepeatsEveryStepAndKeepsThePause) {
    Start();
    Settle();
    const int hides = Count("HideInGameScreen"), shows = Count("ShowCarPreview");
    Hub::ShowMainMenu.Fire();
    EXPECT_EQ(Count("HideInGameScreen"), hides + 1);
    EXPECT_EQ(Count("ShowCarPreview"), shows + 1);
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsPaused());
    EXPECT_TRUE(Menu().IsShown());
    Settle();
    EXPECT_EQ(Panel().CenteredCar()->Id(), "sedan");
    Tap();
    EXPECT_EQ(Count("HideMainMenu"), 1);
}

TEST_F(CarPreviewScenario, ACarStolenInTheLastRunShowsItsBadgeInPlainWhiteUntilCentredOrTheMenuCloses) {
    Start();
    Settle();
    // As a completed steal leaves it: unlocked, current, flagged new.
    Data::CarData* taxi = Preview()._skinsList->GetCarById("taxi");
    ASSERT_NE(taxi, nullptr);
    Hub::CarUnlocked.Fire("taxi");
    taxi->SetFlagNewCarInPreview(true);
    Hub::ShowMainMenu.Fire();
    EXPECT_EQ(RowIds()[0], "sedan");
    EXPECT_EQ(RowIds()[1], "taxi") << "unlocked cars in the order unlocked";
    const auto badge = [&](int i) { return Cell(i).PreviewModel()->_newCarInGalleryLabel->ActiveSelf(); };
    EXPECT_TRUE(badge(1));
    EXPECT_FALSE(badge(0));
    Settle();
    EXPECT_EQ(Panel().CenteredCar(), taxi) << "the current car is centred, not " << Panel().CenteredCar()->Id() << " (current " << PlayerProfile::CurrentCar() << ", row at " << Preview().RowOffset() << ")";
    EXPECT_FALSE(taxi->FlagNewCarInPreview()) << "centring it clears the flag";
    EXPECT_TRUE(badge(1)) << "the badge shown stays until the row is rebuilt";
    Hub::ShowMainMenu.Fire();
    EXPECT_FALSE(badge(1));
}

TEST_F(CarPreviewScenario, ACarDarkenedInTheMenuIsItselfAgainOnceUnlockedAndOnTheRoad) {
    Start();
    Settle();
    Frame();  // tints reach the renderers at the next tick
    const int color = Utility::MaterialBlockLookup::Color();
    const auto tint = [&](const Cars::CarController& car, glm::vec4& c) {
        const engine::Renderer* r = car._highlightRenderers.at(0);
        return r->HasPropertyBlock() && r->PropertyBlock().GetColor(color, c);
    };
    const auto cellOf = [&](const std::string& id) {
        for (int i = 0; i < static_cast<int>(Preview().Nodes.size()); ++i)
            if (Preview()._buffer[static_cast<size_t>(i)]->Id() == id) return i;
        return -1;
    };
    Data::CarData* taxi = Preview()._skinsList->GetCarById("taxi");
    engine::Ref<Cars::CarController> darkened = Cell(cellOf("taxi")).PreviewModel();
    glm::vec4 c;
    ASSERT_TRUE(tint(*darkened, c));
    EXPECT_EQ(c, taxi->CarLockedColor()) << "a locked car is darkened";

    Hub::CarUnlocked.Fire("taxi");
    Hub::ShowMainMenu.Fire();
    Frame();
    EXPECT_FALSE(tint(*Cell(cellOf("taxi")).PreviewModel(), c)) << "unlocked, it shows as itself";

    Tap();  // rides; the row's cars go back to the traffic pools
    ASSERT_EQ(Count("HideMainMenu"), 1);
    ASSERT_TRUE(darkened);
    darkened->Look().Highlight();  // as the jump target search would on the road
    Frame();
    EXPECT_FALSE(tint(*darkened, c)) << "the menu's tint does not come back with a highlight";
}

TEST_F(CarPreviewScenario, AnOldProfileIsMendedOnceAndTheGameSceneLoadsAgain) {
    // A record from before the unlock order was kept: two cars in the set, none in the order.
    engine::Application::SetPersistentDataPath(options.dataDir);
    std::filesystem::create_directories(PlayerProfile::DirPath());
    Profile::PlayerData old;
    old.UnlockedCars.Add("taxi");
    old.UnlockedCars.Add("sedan");
    old.CurrentCar = "taxi";
    old.TaskDrivingDistance = 500;
    old.TaskDestroyObstacle = 2;
    old.TaskDestroyCar = 1;
    old.TaskHopOnCar = 2;
    old.TaskStayOnCar = 4;
    ASSERT_TRUE(Profile::SaveToFile(PlayerProfile::FullPath(), old).ok);
    engine::LogCapture log;
    Start();
    const auto mends = [&] {
        return std::count_if(log.Lines().begin(), log.Lines().end(), [](const auto& l) { return l.text == "Test+"; });
    };
    Frames(3);
    EXPECT_EQ(mends(), 1);
    EXPECT_EQ(game->SceneReloads(), 1);
    std::vector<std::string> order;
    for (const Data::CarData* c : Preview()._skinsList->AllCars())
        if (c->Id() == "sedan" || c->Id() == "taxi") order.push_back(c->Id());
    EXPECT_EQ(PlayerProfile::UnlockedCarsList().Items, order) << "catalogue order";
    EXPECT_EQ(PlayerProfile::TaskDrivingDistance(), 1000);
    EXPECT_EQ(PlayerProfile::TaskDestroyObstacle(), 3);
    EXPECT_EQ(PlayerProfile::TaskDestroyCar(), 3);
    EXPECT_EQ(PlayerProfile::TaskHopOnCar(), 3);
    EXPECT_EQ(PlayerProfile::TaskStayOnCar(), 5);
    // The scene loaded anew plays on and is never mended again.
    Settle();
    EXPECT_EQ(RowIds()[0], order[0]);
    EXPECT_EQ(RowIds()[1], order[1]);
    EXPECT_EQ(Panel()._unlockedCountTxt->text, "2");
    Tap();
    EXPECT_EQ(Count("HideMainMenu"), 1);
    Frames(30);
    EXPECT_EQ(mends(), 1);
    EXPECT_EQ(game->SceneReloads(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
