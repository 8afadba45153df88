/*
 * Drives a MusicPlayer by announcing scene names and listens to the rendered mix to see which
 * track plays and how loud. A name is looked up in the settings' scene list, and the tests cover a
 * change of track, a shared track, a scene with none, a double entry and loads that overlap a
 * change. Times are counted in frames of a sixtieth of a second, so the one-second fade is 60
 * frames.
 */
#include "audio/MusicPlayer.h"

#include <gtest/gtest.h>

#include "audio/MusicSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "tests/audio/AudioTestWorld.h"

namespace {

using Audio::MusicPlayer;
using Audio::MusicSettings;
using AudioTests::AudioWorld;
using AudioTests::kSineRms;

// A music player over settings made here: scene "a" and "a2" play the 300 Hz
// track, "b" the 600 Hz one at volume 0.5..0.6, "twice" is listed first
// with b's track and then with a's.
struct MusicWorld {
    // Must stay ahead of the two tracks, whose initialisers call it and whose events its assets
    // own.
    AudioWorld a;
    Audio::SimpleAudioEvent& low = a.Event("low", {300}, 2.0);
    Audio::SimpleAudioEvent& high = a.Event("high", {600}, 2.0);
    MusicPlayer* player = nullptr;

    MusicWorld() {
        // The tracks last two seconds and the tests listen for longer, so they have to loop.
        low._isLooping = high._isLooping = true;
        high.Volume = {0.5f, 0.6f, 0, 1};
        auto settings = std::make_unique<MusicSettings>();
        settings->TrackFadeoutTime = 1;
        settings->MusicSceneList = {{"a", &low}, {"a2", &low}, {"b", &high}, {"twice", &high}, {"twice", &low}};
        settings->OnLoaded();
        // Registered before the player is created, because the resource path is the only link
        // between the two.
        a.w.world.engine.Assets().Add(MusicSettings::kResourcePath, std::move(settings));
        player = a.w.Scene().CreateObject("MusicPlayer").AddComponent<MusicPlayer>();
    }
    void Load(const std::string& scene) { a.w.Scene().NotifyLoaded(scene); }
};

TEST(MusicPlayer, ATrackChangeIsOneFadeOutAndOneFadeInOfTheFadeTime) {
    MusicWorld m;
    m.Load("a");
    m.a.Capture(150);
    EXPECT_EQ(m.player->CurrentlyPlaying, &m.low);
    const double before = m.a.Level(6);
    EXPECT_GT(before, kSineRms * 0.9);
    m.Load("b");
    // Frames 24 to 30 of the fade average about 0.45 s, so some 55 percent of the level is left,
    // inside the 38 to 62 percent allowed.
    m.a.Capture(24);
    EXPECT_NEAR(m.a.Level(6), before * 0.5, before * 0.12) << "half-way out after 0.5 s";
    EXPECT_NEAR(m.a.Pitch(6), 300, 20) << "still the old track";
    m.a.Capture(24);  // the fade-out ends at 1 s
    EXPECT_EQ(m.player->CurrentlyPlaying, &m.high);
    // Three frames into a one-second fade-in the volume is at most 0.05 of 0.6, about 0.03.
    EXPECT_LT(m.a.Level(3), kSineRms * 0.1) << "the new track starts from silence";
    m.a.Capture(24);
    EXPECT_NEAR(m.a.Pitch(6), 600, 30) << "the new track fades in";
    m.a.Capture(30);  // two seconds after the change
    EXPECT_FALSE(m.player->IsChanging());
    const double after = m.a.Level(12);
    EXPECT_GE(after, kSineRms * 0.5 * 0.97);
    EXPECT_LE(after, kSineRms * 0.6 * 1.03) << "ends inside the new track's volume range";
}

TEST(MusicPlayer, TheSameTrackPlaysOnWithoutAFade) {
    MusicWorld m;
    m.Load("a");
    m.a.Capture(150);
    const double before = m.a.Level(6);
    m.Load("a2");
    // Eight windows of ten frames cover 1.3 s, longer than the fade time, so a fade would show in
    // one of them.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(m.a.Level(10), before, before * 0.03) << "window " << i;
    EXPECT_EQ(m.player->CurrentlyPlaying, &m.low);
}

TEST(MusicPlayer, ASceneWithoutATrackFadesToSilenceWithinTheFadeTime) {
    MusicWorld m;
    m.Load("a");
    m.a.Capture(150);
    m.Load("elsewhere");
    m.a.Capture(61);
    EXPECT_LT(m.a.Level(30), 1e-4);
    EXPECT_EQ(m.player->CurrentlyPlaying, nullptr);
}

TEST(MusicPlayer, ASceneListedTwicePlaysItsFirstTrack) {
    MusicWorld m;
    m.Load("twice");
    m.a.Capture(90);
    EXPECT_EQ(m.player->CurrentlyPlaying, &m.high);
    EXPECT_NEAR(m.a.Pitch(12), 600, 30);
}

// Loads asked for during a change wait for it; only the last one is played.
TEST(MusicPlayer, OnlyTheLastOfLoadsDuringAChangeIsPlayed) {
    MusicWorld m;
    m.Load("a");
    // Ten frames are well short of the fade time, so both loads below arrive during the change to
    // a.
    m.a.Capture(10);
    m.Load("b");
    m.Load("a2");
    m.a.Capture(200);
    EXPECT_EQ(m.player->CurrentlyPlaying, &m.low);
    EXPECT_NEAR(m.a.Pitch(12), 300, 20);
}

}  // namespace
