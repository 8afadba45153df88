// The sound switch and the menu's sounds through the real game, headless,
// driven by pointer events and heard through the memory mix: the switch in
// the menu's corner and in the pause panel's row, where it stands on screen,
// the locked car's buzz, and the music changing between the menu and a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/MenuBot.h"
#include "audio/AudioEvent.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundToggle.h"
#include "audio/SoundToggleSlot.h"
#include "audio/SpeakerIcon.h"
#include "cars/CarData.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"
#include "tests/engine/audio/AudioMix.h"
#include "ui/MainMenu.h"
#include "ui/PausePanel.h"
#include "ui/preview/CarPreview.h"
#include "ui/preview/CarPreviewUI.h"

namespace {

using engine::InputEvent;
using engine::testing::Rms;
using GM::Hub;
using Profile::PlayerProfile;

constexpr size_t kRate = App::Game::kHeadlessSampleRate;

// One game on a data folder that outlives it, so a second start is a restart.
class SoundMenuScenario : public ::testing::Test {
protected:
    App::Options options = Tests::HeadlessOptions(std::string("sound-menu-") +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<App::Game> game;
    std::unique_ptr<App::MenuBot> hand;
    PlayerControl::Player* player = nullptr;
    std::vector<SignalsFramework::Subscription> subs;
    int hides = 0, lockedTaps = 0;

    void SetUp() override { std::filesystem::remove_all(options.dataDir); }
    void TearDown() override {
        Stop();
        std::filesystem::remove_all(options.dataDir);
    }
    void Start() {
        Stop();
        Tests::ResetGlobals();
        game = std::make_unique<App::Game>(options);
        subs.push_back(Hub::PlayerSpawned.Subscribe([this](PlayerControl::Player* p) { player = p; }));
        subs.push_back(Hub::HideMainMenu.Subscribe([this] { ++hides; }));
        subs.push_back(Hub::TapOnLockedCar.Subscribe([this] { ++lockedTaps; }));
        game->Load();
        Tests::PastTheTutorial();  // no hint holds the runs, so Back can pause them
        hand = std::make_unique<App::MenuBot>(game->GetEngine(), false);
        Frames(2);
    }
    void Stop() {
        for (auto& s : subs) s.Dispose();
        subs.clear();
        hand.reset();
        if (game) game->Quit();
        game.reset();
        player = nullptr;
        Tests::ResetGlobals();
    }

    engine::Scene& Scene() { return game->GetEngine().GetScene(); }
    engine::AudioDevice& Audio() { return game->GetEngine().Audio(); }
    UI::MainMenu& Menu() { return *Scene().FindObjectOfType<UI::MainMenu>(true); }
    UI::PausePanel& Pause() { return *Scene().FindObjectOfType<UI::PausePanel>(true); }
    UI::CarPreview& Preview() { return *Scene().FindObjectOfType<UI::CarPreview>(true); }
    UI::CarPreviewUI& Carousel() { return *Scene().FindObjectOfType<UI::CarPreviewUI>(true); }
    Audio::SoundToggle& Toggle(const char* slot) {
        engine::SceneObject* o = Scene().Find(slot);
        if (!o || !o->GetComponent<Audio::SoundToggleSlot>()) {
            ADD_FAILURE() << "no sound toggle slot " << slot << " in the scene";
            std::abort();
        }
        return *o->GetComponent<Audio::SoundToggleSlot>()->Toggle();
    }
    Audio::SoundToggle& MenuToggle() { return Toggle("MenuSound"); }
    Audio::SoundToggle& PauseToggle() { return Toggle("PauseSound"); }
    void SetVolume(const char* group, float v) {
        game->GetEngine().Assets().Load<engine::AudioMixerGroup>(std::string("audio/mixer/") + group).SetVolume(v);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->RunFrame();
    }
    // Frames rendered into the mix; returns their samples.
    std::vector<float> Listen(int frames) { return engine::testing::RunAndCapture(game->GetEngine(), frames); }
    glm::vec2 ScreenCentre(const engine::Component& c) {
        const auto* rect = c.GetSceneObject().GetComponent<engine::RectTransform>();
        return rect->LaidOutBy()->CanvasToScreen(rect->CanvasRect().Center());
    }
    void Pointer(InputEvent::Type type, glm::vec2 at) {
        InputEvent e;
        e.type = type;
        e.position = at;
        game->GetEngine().GetInput().Queue(e);
    }
    void Tap(glm::vec2 at) {
        Pointer(InputEvent::Type::PointerDown, at);
        Frames(1);
        Pointer(InputEvent::Type::PointerUp, at);
        Frames(1);
    }
    // The riding finger lifts as Back is pressed, so the panel's controls
    // can be tapped after it.
    void Back() {
        if (held) Pointer(InputEvent::Type::PointerUp, {270, 700});
        held = false;
        for (bool down : {true, false}) {
            InputEvent e;
            e.type = InputEvent::Type::Key;
            e.key = static_cast<int>(engine::Key::Back);
            e.pressed = down;
            game->GetEngine().GetInput().Queue(e);
            Frames(1);
        }
    }
    // The hand taps the centred car like a finger until the run starts.
    void Ride() {
        for (int i = 0; i < 300 && !player; ++i) {
            hand->BeforeFrame();
            game->RunFrame();
        }
        ASSERT_NE(player, nullptr) << "the tap on the centred car starts a run";
        // Then the finger rides as a player's does: it touches and holds,
        // which also takes the first hint's reminder away.
        Pointer(InputEvent::Type::PointerDown, {270, 700});
        held = true;
        Frames(1);
    }
    bool held = false;
};

// The menu's toggle, tapped: off, saved, and the next run silent; after a
// restart still off; tapped again, heard in the menu and the run. The pause
// panel's toggle shows the same state and switches it as well. A tap on a
// toggle neither starts a run nor moves the carousel.
TEST_F(SoundMenuScenario, TheTogglesInTheMenuAndThePausePanelSwitchSoundAndTheStateSurvivesARestart) {
    Start();
    ASSERT_TRUE(Menu().IsShown());
    ASSERT_TRUE(PlayerProfile::SoundEnabled()) << "a new profile has sound on";
    EXPECT_TRUE(MenuToggle()._icon->on);
    EXPECT_GT(Rms(Listen(30), 0, SIZE_MAX), 0.01) << "the menu has music";

    const float rowBefore = Preview().RowOffset();
    Tap(ScreenCentre(MenuToggle()));
    Frames(30);
    EXPECT_FALSE(PlayerProfile::SoundEnabled());
    EXPECT_FALSE(MenuToggle()._icon->on);
    EXPECT_TRUE(Menu().IsShown()) << "the toggle's tap starts no run";
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(Preview().RowOffset(), rowBefore) << "nor does it move the row";
    EXPECT_EQ(Rms(Listen(30), 0, SIZE_MAX), 0.0);

    Ride();
    // A second of it: a run that starts up the road can meet traffic on the
    // start car's line soon after, and the panel only opens while it lasts.
    EXPECT_EQ(Rms(Listen(60), 0, SIZE_MAX), 0.0) << "the run after it is silent";
    Back();
    ASSERT_TRUE(Pause().IsShown());
    EXPECT_FALSE(PauseToggle()._icon->on) << "the pause panel's toggle agrees";

    Start();  // a restart on the same data folder
    EXPECT_FALSE(PlayerProfile::SoundEnabled()) << "the switch was saved";
    EXPECT_FALSE(MenuToggle()._icon->on);
    EXPECT_EQ(Audio().MasterGain(), 0.0f) << "and is applied at start";
    EXPECT_EQ(Rms(Listen(60), 0, SIZE_MAX), 0.0);

    Tap(ScreenCentre(MenuToggle()));
    EXPECT_TRUE(PlayerProfile::SoundEnabled());
    EXPECT_TRUE(MenuToggle()._icon->on);
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_GT(Rms(Listen(30), 0, SIZE_MAX), 0.01) << "sound is back in the menu";
    Ride();
    EXPECT_GT(Rms(Listen(60), 0, SIZE_MAX), 0.01) << "and in the run";

    // Switched off under the pause panel, the menu's toggle shows it off too.
    Back();
    ASSERT_TRUE(Pause().IsShown());
    EXPECT_TRUE(PauseToggle()._icon->on);
    Tap(ScreenCentre(PauseToggle()));
    EXPECT_FALSE(PlayerProfile::SoundEnabled());
    EXPECT_FALSE(PauseToggle()._icon->on);
    EXPECT_TRUE(Pause().IsShown()) << "the toggle's tap leaves the panel up";
    Frames(2);
    EXPECT_EQ(Rms(Listen(30), 0, SIZE_MAX), 0.0);
    Pause().LeaveToMenu();
    Frames(2);
    ASSERT_TRUE(Menu().IsShown());
    EXPECT_FALSE(MenuToggle()._icon->on);
}

// Where the toggles stand: on screen, inside the pause card, and clear of
// every label and control drawn beside them, at both phone sizes.
TEST_F(SoundMenuScenario, TheTogglesStandClearOfTheMenusAndThePanelsOtherControls) {
    Start();
    Ride();
    Back();
    ASSERT_TRUE(Pause().IsShown());
    // The menu is laid out when shown; lay out both panels as one list of
    // what is drawn, the menu's from the first start.
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(1080, 1920)}) {
        game->GetEngine().GetInput().SetScreenSize(screen);
        for (const char* slot : {"PauseSound", "MenuSound"}) {
            if (std::string(slot) == "MenuSound") {
                Pause().LeaveToMenu();
                Frames(30);
                ASSERT_TRUE(Menu().IsShown());
            }
            Audio::SoundToggle& toggle = Toggle(slot);
            const engine::Transform& own = toggle.GetTransform();
            auto* rect = toggle.GetSceneObject().GetComponent<engine::RectTransform>();
            engine::Canvas& canvas = *rect->LaidOutBy();
            canvas.Layout(screen);
            const engine::UiRect box = rect->CanvasRect();
            SCOPED_TRACE(std::string(slot) + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
            // Readable: at least a finger's width on the screen (9 mm at ~400 dpi).
            EXPECT_GE(box.size.x * canvas.ScaleFactor(), 0.055f * screen.x);
            EXPECT_GE(box.min.x, 0.0f);
            EXPECT_GE(box.min.y, 0.0f);
            EXPECT_LE(box.Max().x, canvas.Size().x);
            EXPECT_LE(box.Max().y, canvas.Size().y);
            auto inside = [&](const engine::Transform* t, const engine::Transform& of) {
                for (; t; t = t->Parent())
                    if (t == &of) return true;
                return false;
            };
            int neighbours = 0;
            for (const engine::Canvas::Item& item : canvas.Items()) {
                if (item.alpha <= 0.01f) continue;
                const engine::Transform& t = item.graphic->GetTransform();
                if (inside(&t, own) || inside(&own, t)) continue;  // the toggle itself and what it sits on
                engine::UiRect other = item.rect;
                if (auto* text = dynamic_cast<engine::Text*>(item.graphic)) {
                    if (text->text.empty()) continue;
                    other = {item.rect.min + text->TextBounds().min, text->TextBounds().size};
                } else if (!item.graphic->pointerTarget || other.size.x * other.size.y > 0.25f * canvas.Size().x * canvas.Size().y) {
                    continue;  // shades and full-screen touch layers lie behind everything
                }
                ++neighbours;
                const bool apart = other.min.x >= box.Max().x || other.Max().x <= box.min.x ||
                                   other.min.y >= box.Max().y || other.Max().y <= box.min.y;
                EXPECT_TRUE(apart) << item.graphic->GetSceneObject().Name() << " overlaps the toggle";
            }
            EXPECT_GE(neighbours, 3) << "the panel's other controls were laid out and compared";
            if (std::string(slot) == "PauseSound") {
                const engine::Transform* card = own.Parent();
                while (card && card->GetSceneObject().Name() != "Card") card = card->Parent();
                ASSERT_NE(card, nullptr);
                const engine::UiRect c = card->GetSceneObject().GetComponent<engine::RectTransform>()->CanvasRect();
                EXPECT_TRUE(c.Contains(box.min) && c.Contains(box.Max())) << "inside the pause card";
            }
        }
        // Back into a run for the other size.
        player = nullptr;
        Ride();
        Back();
        ASSERT_TRUE(Pause().IsShown());
    }
}

// A tap on a locked centred car is heard as the buzz; the music is muted so
// that it stands alone in the mix.
TEST_F(SoundMenuScenario, ATapOnALockedCarIsHeard) {
    Start();
    SetVolume("Music", 0);
    // Drag the row one car to the left: a locked car comes to the centre.
    glm::vec2 at(270 + 165, 528);
    Pointer(InputEvent::Type::PointerDown, at);
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        at.x -= 33;
        Pointer(InputEvent::Type::PointerMove, at);
        Frames(1);
    }
    Pointer(InputEvent::Type::PointerUp, at);
    Frames(120);
    ASSERT_NE(Carousel().CenteredCar(), nullptr);
    ASSERT_FALSE(Carousel().CenteredCar()->IsUnlocked());
    EXPECT_LT(Rms(Listen(20), 0, SIZE_MAX), 1e-4) << "the menu is quiet without its music";

    Audio().ClearCapture();
    Audio().SetCapture(true);
    Tap({270, 528});
    Frames(10);
    EXPECT_EQ(lockedTaps, 1);
    EXPECT_TRUE(Menu().IsShown()) << "a locked car starts no run";
    EXPECT_GT(Rms(Audio().Captured(), 0, SIZE_MAX), 0.01) << "the buzz is heard";
}

// How strongly a stretch of mix repeats after `lag` seconds: the
// correlation of its loudness (10 ms steps) with itself shifted by the lag.
double Repeats(const std::vector<float>& mix, size_t from, size_t to, double lag) {
    const size_t step = kRate / 100;
    std::vector<double> env;
    for (size_t i = from; i + step <= std::min(to, mix.size()); i += step) env.push_back(Rms(mix, i, i + step));
    const size_t k = static_cast<size_t>(std::lround(lag * 100));
    if (env.size() <= k + 10) return 0;
    double mean = 0;
    for (double e : env) mean += e;
    mean /= double(env.size());
    double num = 0, a = 0, b = 0;
    for (size_t i = 0; i + k < env.size(); ++i) {
        num += (env[i] - mean) * (env[i + k] - mean);
        a += (env[i] - mean) * (env[i] - mean);
        b += (env[i + k] - mean) * (env[i + k] - mean);
    }
    return num / std::sqrt(a * b);
}

// The menu's calm loop (90 beats a minute) plays under the menu, the run's
// driving one (128) in a run: the mix's own pulse tells which, and the
// change is one fade out and one fade in, silent in between.
TEST_F(SoundMenuScenario, TheMenuAndTheRunEachHaveTheirMusicChangedWithAFade) {
    Start();
    SetVolume("Effects", 0);
    Audio().ClearCapture();
    Audio().SetCapture(true);
    Frames(6 * 60);
    const size_t tap = Audio().Captured().size();
    Ride();
    Frames(8 * 60);
    const std::vector<float>& mix = Audio().Captured();
    const double menuBeat = 60.0 / 90, runBeat = 60.0 / 128;
    const double menuAtMenuBeat = Repeats(mix, kRate, tap, menuBeat), menuAtRunBeat = Repeats(mix, kRate, tap, runBeat);
    const size_t runFrom = tap + 3 * kRate;
    const double runAtRunBeat = Repeats(mix, runFrom, SIZE_MAX, runBeat),
                 runAtMenuBeat = Repeats(mix, runFrom, SIZE_MAX, menuBeat);
    EXPECT_GT(menuAtMenuBeat, menuAtRunBeat + 0.2) << "the menu pulses at 90";
    EXPECT_GT(runAtRunBeat, runAtMenuBeat + 0.2) << "the run pulses at 128";
    EXPECT_GT(Rms(mix, kRate, tap), 0.01);
    EXPECT_GT(Rms(mix, runFrom, SIZE_MAX), 0.01);
    // Between the two: the level falls to silence once and comes back.
    double quietest = 1;
    for (size_t i = tap; i + kRate / 20 < runFrom; i += kRate / 20) quietest = std::min(quietest, Rms(mix, i, i + kRate / 20));
    EXPECT_LT(quietest, 0.1 * Rms(mix, runFrom, SIZE_MAX)) << "one track fades out before the other fades in";
    ASSERT_NE(Audio::MusicPlayer::Instance(), nullptr);
    EXPECT_FALSE(Audio::MusicPlayer::Instance()->IsChanging());
}

}  // namespace
