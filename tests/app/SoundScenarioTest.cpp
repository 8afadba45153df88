// The game's sound played whole through the real game, headless, into the
// memory mix: what a run makes heard, the sound switch, and its survival
// across a restart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

#include "app/Game.h"
#include "audio/AudioObject.h"
#include "audio/SFXSettings.h"
#include "audio/SimpleAudioEvent.h"
#include "audio/SoundSwitch.h"
#include "audio/SoundToggle.h"
#include "audio/SpeakerIcon.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/content/Template.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "ui/NewRecordScreen.h"
#include "engine/ui/Button.h"
#include "support/GameOptions.h"
#include "support/TestWorld.h"
#include "tests/engine/audio/AudioMix.h"

namespace {

using GM::Hub;

constexpr uint64_t kSeed = 8;  // its first two runs jump, hook, crash and steal

struct Heard {
    size_t at = 0;  // captured sample index at the signal
    Audio::AudioEvent* expected = nullptr;
    bool emitterFound = false;
};

// Plays the seed's first runs and keeps the whole mix; `marks` gets one
// entry per signal of interest.
struct SoundRun {
    App::Options options;
    std::unique_ptr<App::Game> game;
    std::map<std::string, std::vector<Heard>> marks;
    std::vector<SignalsFramework::Subscription> subs;

    explicit SoundRun(const std::string& name, int runs = 1) : options(Tests::BotOptions(name, kSeed)) {
        std::filesystem::remove_all(options.dataDir);
        options.runs = runs;
        Tests::ResetGlobals();
        game = std::make_unique<App::Game>(options);
        game->Load();
    }
    ~SoundRun() {
        for (auto& s : subs) s.Dispose();
        game.reset();
        std::filesystem::remove_all(options.dataDir);
        Tests::ResetGlobals();
    }
    engine::AudioDevice& Audio() { return game->GetEngine().Audio(); }
    engine::AssetDatabase& Assets() { return game->GetEngine().Assets(); }

    // The music and the engine hums are steady beds; without them each
    // moment's own sound stands alone in the mix.
    void QuietTheBeds() {
        Assets().Load<engine::AudioMixerGroup>("audio/mixer/Music").SetVolume(0);
        for (const char* hum : {"EngineSmall", "EngineMuscle", "EngineHeavy"})
            Assets().Load<Audio::SimpleAudioEvent>(std::string("audio/events/") + hum).Volume = {0, 0, 0, 1};
    }

    void Mark(const std::string& name, Audio::AudioEvent* expected) {
        Heard h;
        h.at = Audio().Captured().size();
        h.expected = expected;
        std::vector<Audio::AudioObject*> emitters;
        game->GetEngine().GetScene().FindObjectsOfType(emitters);
        for (const Audio::AudioObject* ao : emitters)
            if (ao->IsCommissioned() && ao->GetAudioEvent() == expected) h.emitterFound = true;
        marks[name].push_back(h);
    }
    void Listen() {
        const auto& sfx = Assets().Load<Audio::SFXSettings>("audio/SFXSettings");
        // Subscribed after the scene's systems, so their sounds have started.
        subs.push_back(Hub::PlayerJumped.Subscribe([this, &sfx](PlayerControl::JumpOutData) { Mark("jump", sfx.Flying()); }));
        subs.push_back(Hub::HookShot.Subscribe([this, &sfx] { Mark("hook", sfx.HookShot()); }));
        subs.push_back(Hub::PlaySoundIndestObst.Subscribe([this, &sfx] { Mark("crash", sfx.IndestructibleObstacle()); }));
        subs.push_back(Hub::CarUnlocked.Subscribe([this, &sfx](const std::string&) { Mark("steal", sfx.StealComplete()); }));
        // The bot taps CONTINUE on the results like a finger; this listener
        // comes after the button's own.
        auto* click = &Assets().Load<Audio::SimpleAudioEvent>("audio/events/ButtonClick");
        auto* screen = game->GetEngine().GetScene().FindObjectOfType<UI::NewRecordScreen>(true);
        ASSERT_TRUE(screen && screen->_hideScreenButton);
        screen->_hideScreenButton->AddClickListener([this, click] { Mark("click", click); });
    }
    const std::vector<float>& Play() {
        Audio().SetCapture(true);
        for (int i = 0; i < 60 * 120 && !game->Finished(); ++i) game->RunFrame();
        return Audio().Captured();
    }
};

TEST(SoundScenario, TheRunsJumpHookCrashStealAndTheContinueTapAreEachHeard) {
    SoundRun run("sound-scenario-heard", 2);
    run.QuietTheBeds();
    run.Listen();
    const std::vector<float>& mix = run.Play();
    ASSERT_TRUE(run.game->Finished());
    const size_t tenFrames = App::Game::kHeadlessSampleRate / 6;
    for (const char* kind : {"jump", "hook", "crash", "steal", "click"}) {
        const auto& marks = run.marks[kind];
        ASSERT_FALSE(marks.empty()) << kind << ": the seed's run has one";
        for (const Heard& h : marks) {
            EXPECT_TRUE(h.emitterFound) << kind << " at sample " << h.at << ": its sound started";
            EXPECT_GT(engine::testing::Rms(mix, h.at, h.at + tenFrames), 0.01) << kind << " at sample " << h.at;
        }
    }
    const nlohmann::json r = run.game->Report();
    EXPECT_EQ(r["log"]["warnings"], 0);
    EXPECT_EQ(r["log"]["errors"], 0);
    EXPECT_EQ(r["audio"]["output"], "memory");
}

// Switched off, the same run is silent from start to end, yet plays exactly
// as it does heard: sounds still start and cycle through their pool.
TEST(SoundScenario, SoundSwitchedOffIsSilenceAndTheRunIsUnchanged) {
    nlohmann::json heardRuns;
    {
        SoundRun run("sound-scenario-on");
        run.Play();
        heardRuns = run.game->Report()["runs"];
        EXPECT_GT(engine::testing::Rms(run.Audio().Captured(), 0, SIZE_MAX), 0.01);
    }
    SoundRun run("sound-scenario-off");
    Audio::SoundSwitch::SetEnabled(false);
    const std::vector<float>& mix = run.Play();
    float loudest = 0;
    for (float v : mix) loudest = std::max(loudest, std::abs(v));
    EXPECT_GT(mix.size(), size_t(App::Game::kHeadlessSampleRate) * 5);
    EXPECT_EQ(loudest, 0.0f);
    const nlohmann::json r = run.game->Report();
    EXPECT_EQ(r["runs"], heardRuns);
    bool emittersUsed = false;
    for (const auto& pool : r["pools"])
        if (pool["template"] == "AudioObject") emittersUsed = pool["peak_in_use"].get<int>() > 0;
    EXPECT_TRUE(emittersUsed);
}

// Focus lost silences the game; regained, it is heard again.
TEST(SoundScenario, LosingFocusGoesQuiet) {
    SoundRun run("sound-scenario-focus");
    run.game->RunFrames(120);
    EXPECT_GT(engine::testing::Rms(engine::testing::RunAndCapture(run.game->GetEngine(), 30), 0, SIZE_MAX), 0.01);
    engine::Application::NotifyFocus(false);
    run.game->RunFrames(2);  // the mix ramps a gain change over a few milliseconds
    EXPECT_EQ(engine::testing::Rms(engine::testing::RunAndCapture(run.game->GetEngine(), 30), 0, SIZE_MAX), 0.0);
    engine::Application::NotifyFocus(true);
    EXPECT_GT(engine::testing::Rms(engine::testing::RunAndCapture(run.game->GetEngine(), 30), 0, SIZE_MAX), 0.01);
}

// The toggle control flips the switch, saves it and applies it; the next
// start of the game reads it back, silent, and a toggle there shows it off.
TEST(SoundScenario, TheSwitchsStateSurvivesARestart) {
    App::Options o = Tests::HeadlessOptions("sound-scenario-restart");
    std::filesystem::remove_all(o.dataDir);
    auto startWithToggle = [&](Audio::SoundToggle*& toggle) {
        Tests::ResetGlobals();
        auto game = std::make_unique<App::Game>(o);
        game->Load();
        auto& tpl = game->GetEngine().Assets().Load<engine::Template>("audio/SoundToggle");
        toggle = game->GetEngine().GetScene().Instantiate(tpl).GetComponent<Audio::SoundToggle>();
        return game;
    };
    Audio::SoundToggle* toggle = nullptr;
    {
        auto game = startWithToggle(toggle);
        EXPECT_TRUE(Profile::PlayerProfile::SoundEnabled()) << "a new profile has sound on";
        EXPECT_TRUE(toggle->_icon->on);
        EXPECT_EQ(game->GetEngine().Audio().MasterGain(), 1.0f);
        toggle->Toggle();
        EXPECT_FALSE(toggle->_icon->on);
        EXPECT_EQ(game->GetEngine().Audio().MasterGain(), 0.0f);
        game->Quit();
    }
    {
        auto game = startWithToggle(toggle);
        EXPECT_FALSE(Profile::PlayerProfile::SoundEnabled());
        EXPECT_EQ(game->GetEngine().Audio().MasterGain(), 0.0f) << "applied at start";
        EXPECT_FALSE(toggle->_icon->on);
        EXPECT_EQ(engine::testing::Rms(engine::testing::RunAndCapture(game->GetEngine(), 60), 0, SIZE_MAX), 0.0);
        toggle->Toggle();
        game->Quit();
    }
    {
        auto game = startWithToggle(toggle);
        EXPECT_TRUE(Profile::PlayerProfile::SoundEnabled());
        EXPECT_EQ(game->GetEngine().Audio().MasterGain(), 1.0f);
    }
    std::filesystem::remove_all(o.dataDir);
    Tests::ResetGlobals();
}

}  // namespace
