#include "audio/AudioObject.h"

#include <gtest/gtest.h>

#include <set>

#include "audio/AudioEventExt.h"
#include "audio/SimpleAudioEvent.h"
#include "engine/audio/AudioSource.h"
#include "tests/audio/AudioTestWorld.h"

namespace {

using Audio::AudioEventExt;
using Audio::AudioObject;
using AudioTests::AudioWorld;
using AudioTests::kSineRms;

// Played over and over with the previous index passed back, three clips
// never repeat; the one heard is the one reported.
TEST(AudioEvent, ThreeClipsNeverPlayTwiceInARowAndTheHeardClipIsTheReportedOne) {
    AudioWorld a;
    const double tones[] = {300, 600, 1200};
    auto& ev = a.Event("three", {tones[0], tones[1], tones[2]}, 0.25);
    int prev = -1;
    std::set<int> seen;
    for (int i = 0; i < 30; ++i) {
        int index = -1;
        ASSERT_TRUE(AudioEventExt::PoolPlay(&ev, glm::vec3(0), index, nullptr, 0, false, 0, prev));
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        EXPECT_NE(index, prev) << "play " << i;
        EXPECT_NEAR(a.Pitch(12), tones[index], tones[index] * 0.06) << "play " << i;
        a.Capture(4);  // the clip has ended
        seen.insert(index);
        prev = index;
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(AudioEvent, OneClipReportsMinusOneAndPlaysItNoClipPlaysNothing) {
    AudioWorld a;
    auto& one = a.Event("one", {500});
    int index = 7;
    AudioEventExt::PoolPlay(&one, glm::vec3(0), index);
    EXPECT_EQ(index, -1);
    EXPECT_NEAR(a.Pitch(12), 500, 30);

    a.Capture(30);
    auto& none = a.Event("none", {});
    index = 7;
    AudioObject* ao = AudioEventExt::PoolPlay(&none, glm::vec3(0), index);
    EXPECT_EQ(index, -1);
    ASSERT_TRUE(ao);
    EXPECT_LT(a.Level(10), 1e-4);
    EXPECT_TRUE(ao->IsAvailable()) << "nothing plays, so the pooler may take it back";
}

// A delayed sound holds silent for its delay, then plays at full level.
TEST(AudioEvent, DelayedSoundIsSilentForItsDelay) {
    AudioWorld a;
    auto& ev = a.Event("delayed", {440}, 1.0);
    ev._delayBeforePlaying = 0.5f;
    AudioEventExt::PoolPlay(&ev);
    EXPECT_LT(a.Level(28), 1e-4) << "the first 0.47 s";
    a.Capture(4);
    EXPECT_NEAR(a.Level(20), kSineRms, 0.02) << "after the delay";
}

// Stopped early, a looping sound fades out over its FadeOutDuration, then
// its emitter is back in the pool.
TEST(AudioObject, DelayedDecommissionFadesOverFadeOutDurationAndReturns) {
    AudioWorld a;
    auto& ev = a.Event("loop", {440}, 0.5);
    ev._isLooping = true;
    ev._fadeOutDuration = 0.25f;
    AudioObject* ao = AudioEventExt::PoolPlay(&ev);
    ASSERT_TRUE(ao);
    a.Capture(10);
    ao->DelayedDecommission();
    const double first = a.Level(3);  // 0..0.05 s into the fade
    const double middle = a.Level(6); // 0.05..0.15 s
    EXPECT_GT(first, kSineRms * 0.6);
    EXPECT_LT(middle, first * 0.8);
    EXPECT_GT(middle, kSineRms * 0.15) << "not cut off at once";
    a.Capture(7);  // past 0.25 s
    EXPECT_LT(a.Level(10), 1e-4);
    EXPECT_FALSE(ao->IsCommissioned());
    EXPECT_EQ(a.EmittersInUse(), 0u);
}

// A looping emitter without a limit is never finished while it runs; with
// one it is once the limit has passed, and the pooler's pass takes it back.
TEST(AudioObject, LoopingEmitterIsAvailableOnlyPastItsLimit) {
    AudioWorld a;
    auto& ev = a.Event("loop", {440}, 0.5);
    ev._isLooping = true;
    int index = -1;
    AudioObject* endless = AudioEventExt::PoolPlay(&ev, glm::vec3(0), index, nullptr, 0);
    AudioObject* limited = AudioEventExt::PoolPlay(&ev, glm::vec3(0), index, nullptr, 2.0f);
    a.Capture(60);
    EXPECT_FALSE(endless->IsAvailable());
    EXPECT_FALSE(limited->IsAvailable());
    a.Capture(70);
    EXPECT_FALSE(endless->IsAvailable());
    EXPECT_TRUE(limited->IsAvailable());
    a.Capture(60 * 5);  // one auto pooler pass at least
    EXPECT_TRUE(endless->IsCommissioned());
    EXPECT_FALSE(limited->IsCommissioned());
    EXPECT_NEAR(a.Level(10), kSineRms, 0.02) << "the endless one plays on alone";
}

// A one-shot that has finished is taken back by the pooler's next pass, and
// a later play reuses it instead of growing the pool.
TEST(AudioObject, FinishedOneShotGoesBackAndIsReused) {
    AudioWorld a;
    auto& ev = a.Event("shot", {440}, 0.2);
    AudioObject* first = AudioEventExt::PoolPlay(&ev);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsAvailable());
    a.Capture(20);
    EXPECT_TRUE(first->IsAvailable());
    a.Capture(60 * 5);
    EXPECT_EQ(a.EmittersInUse(), 0u);
    EXPECT_EQ(AudioEventExt::PoolPlay(&ev), first);
}

// Fit stretches the event's clips to a duration through the pitch.
TEST(AudioObject, FitSetsThePitchSoTheClipsLastTheDuration) {
    AudioWorld a;
    auto& ev = a.Event("fit", {440}, 1.0);
    int index = -1;
    AudioObject* ao = AudioEventExt::PoolPlay(&ev, glm::vec3(0), index, nullptr, 0, true, 0.5f);
    EXPECT_FLOAT_EQ(ao->CurrentPitch(), 2.0f);
    EXPECT_NEAR(a.Pitch(12), 880, 40);
    a.Capture(20);
    EXPECT_FALSE(ao->MimicSource().IsPlaying()) << "over in half a second";
}

}  // namespace
