#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/audio/AudioMix.h"

namespace engine {
namespace {

using testing::RunAndCapture;
using testing::Rms;
using testing::SineClip;
using testing::UpwardCrossings;

constexpr int kRate = 44100;
constexpr double kSineRms = 0.5 / 1.41421356;  // a sine of amplitude 0.5

struct Mix {
    Engine engine;
    AudioClip tone = SineClip(441, 2.0);
    Mix() { EXPECT_TRUE(engine.Audio().OpenMemory(kRate)); }
    AudioSource& Source() {
        auto* s = engine.GetScene().CreateObject("speaker").AddComponent<AudioSource>();
        s->SetClip(&tone);
        return *s;
    }
};

// Gain is the source's volume times its mixer group chain times the master gain.
TEST(AudioDevice, MixLevelFollowsVolumeGroupsAndMaster) {
    struct Case {
        const char* what;
        float volume, group, parent, master;
    };
    const Case cases[] = {
        {"full", 1, 1, 1, 1},
        {"half volume", 0.5f, 1, 1, 1},
        {"group and its parent", 1, 0.5f, 0.5f, 1},
        {"master off", 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Mix m;
        AudioMixerGroup master, bus;
        master._volume = c.parent;
        bus._volume = c.group;
        bus._parent = &master;
        AudioSource& s = m.Source();
        s.SetVolume(c.volume);
        s.SetOutput(&bus);
        m.engine.Audio().SetMasterGain(c.master);
        s.Play();
        const auto mix = RunAndCapture(m.engine, 30);
        const double expected = kSineRms * c.volume * c.group * c.parent * c.master;
        EXPECT_NEAR(Rms(mix, kRate / 10, mix.size()), expected, 0.01 + expected * 0.05) << c.what;
    }
}

// A bus turned down while a sound plays is heard at the next frame's end.
TEST(AudioDevice, GroupChangeReachesPlayingSource) {
    Mix m;
    AudioMixerGroup bus;
    AudioSource& s = m.Source();
    s.SetOutput(&bus);
    s.Play();
    RunAndCapture(m.engine, 5);
    bus.SetVolume(0);
    RunAndCapture(m.engine, 1);
    EXPECT_LT(Rms(RunAndCapture(m.engine, 10), 0, SIZE_MAX), 1e-3);
}

TEST(AudioDevice, PitchScalesFrequencyAndZeroPitchHoldsSilent) {
    for (float pitch : {0.5f, 1.0f, 2.0f}) {
        Mix m;
        AudioSource& s = m.Source();
        s.SetPitch(pitch);
        s.Play();
        const auto mix = RunAndCapture(m.engine, 60);  // one second
        EXPECT_NEAR(UpwardCrossings(mix, 0, mix.size()), 441 * pitch, 441 * pitch * 0.03) << pitch;
    }
    Mix m;
    AudioSource& held = m.Source();
    held.SetTimeSamples(kRate / 4);  // mid-wave, where a held sample would sound
    held.SetPitch(0);
    held.Play();
    EXPECT_LT(Rms(RunAndCapture(m.engine, 20), 0, SIZE_MAX), 1e-4);
    EXPECT_TRUE(held.IsPlaying());

    // Set every frame as sounds do: the same pitch again changes nothing, a
    // new one is heard (gain back), and a new clip's voice gets the pitch too.
    for (int frame = 0; frame < 3; ++frame) {
        held.SetPitch(2);
        RunAndCapture(m.engine, 1);
    }
    auto mix = RunAndCapture(m.engine, 30);
    EXPECT_NEAR(UpwardCrossings(mix, 0, mix.size()), 441, 441 * 0.05);
    EXPECT_NEAR(Rms(mix, 0, mix.size()), kSineRms, 0.02);
    AudioClip other = SineClip(441, 1.0);
    held.SetClip(&other);
    held.SetPitch(2);
    held.Play();
    mix = RunAndCapture(m.engine, 30);
    EXPECT_NEAR(UpwardCrossings(mix, 0, mix.size()), 441, 441 * 0.05);
}

TEST(AudioDevice, OneShotEndsLoopGoesOnStopSilences) {
    Mix m;
    AudioClip shortTone = SineClip(441, 0.25);
    AudioSource& once = m.Source();
    once.SetClip(&shortTone);
    once.Play();
    AudioSource& looped = m.Source();
    looped.SetClip(&shortTone);
    looped.SetLoop(true);
    looped.Play();
    RunAndCapture(m.engine, 30);  // half a second: twice the clip
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_NEAR(Rms(RunAndCapture(m.engine, 10), 0, SIZE_MAX), kSineRms, 0.02);  // the loop alone
    looped.Stop();
    EXPECT_FALSE(looped.IsPlaying());
    EXPECT_LT(Rms(RunAndCapture(m.engine, 5), 0, SIZE_MAX), 1e-4);
}

// Starting half-way through a clip, it plays for half its length.
TEST(AudioDevice, StartSampleSkipsIntoTheClip) {
    Mix m;
    AudioClip tone = SineClip(441, 0.5);
    AudioSource& s = m.Source();
    s.SetClip(&tone);
    s.SetTimeSamples(tone.SampleCount() / 2);
    s.Play();
    const auto mix = RunAndCapture(m.engine, 30);
    EXPECT_GT(Rms(mix, 0, kRate / 5), 0.3);
    EXPECT_LT(Rms(mix, kRate * 3 / 10, mix.size()), 1e-4);
}

// A source placed far off is quieter once fully positional; flat it is heard in full.
TEST(AudioDevice, SpatialBlendAttenuatesDistantSources) {
    double level[2] = {0, 0};
    for (int blended = 0; blended < 2; ++blended) {
        Mix m;
        AudioSource& s = m.Source();
        s.GetTransform().SetPosition({0, 0, 200});
        s.SetSpatialBlend(static_cast<float>(blended));
        s.Play();
        const auto mix = RunAndCapture(m.engine, 20);
        level[blended] = Rms(mix, kRate / 10, mix.size());
    }
    EXPECT_NEAR(level[0], kSineRms, 0.02);
    EXPECT_LT(level[1], level[0] * 0.2);
}

// Sources made while the device is closed keep their settings and play once it opens.
TEST(AudioDevice, ClosedDeviceNeverPlaysAndSourcesWakeWhenItOpens) {
    Engine e;
    AudioClip tone = SineClip(441, 1.0);
    auto* s = e.GetScene().CreateObject("speaker").AddComponent<AudioSource>();
    s->SetClip(&tone);
    s->SetVolume(0.5f);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    e.RunFrame(1.0 / 60.0);
    EXPECT_EQ(e.Audio().Output(), AudioOutput::None);
    ASSERT_TRUE(e.Audio().OpenMemory(kRate));
    s->Play();
    EXPECT_NEAR(Rms(RunAndCapture(e, 20), kRate / 20, SIZE_MAX), kSineRms * 0.5, 0.02);
}

// Deactivating a source's object stops it (pooled emitters rely on it).
TEST(AudioDevice, DeactivatedSourceStops) {
    Mix m;
    AudioSource& s = m.Source();
    s.SetLoop(true);
    s.Play();
    RunAndCapture(m.engine, 2);
    s.GetSceneObject().SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_LT(Rms(RunAndCapture(m.engine, 5), 0, SIZE_MAX), 1e-4);
}

TEST(AudioClip, WavRoundTripAndRejects) {
    const auto dir = std::filesystem::temp_directory_path() / ("lr-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5};
    ASSERT_TRUE(AudioClip::WriteWav((dir / "a.wav").string(), samples, 22050));
    std::vector<int16_t> read;
    int rate = 0;
    ASSERT_TRUE(AudioClip::ReadWav((dir / "a.wav").string(), read, rate));
    EXPECT_EQ(read, samples);
    EXPECT_EQ(rate, 22050);
    // A data chunk that claims more bytes than the file holds.
    const std::string junk("RIFF\x10\0\0\0WAVEdata\xff\xff\xff\x7f", 20);
    std::ofstream((dir / "junk.wav").string(), std::ios::binary).write(junk.data(), junk.size());
    EXPECT_FALSE(AudioClip::ReadWav((dir / "junk.wav").string(), read, rate));
    EXPECT_FALSE(AudioClip::ReadWav((dir / "missing.wav").string(), read, rate));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
