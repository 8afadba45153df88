#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioObject.h"
#include "audio/SimpleAudioEvent.h"
#include "core/pooling/PoolTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "tests/engine/audio/AudioMix.h"

namespace AudioTests {

constexpr int kRate = 44100;
constexpr double kSineRms = 0.5 / 1.41421356;  // SineClip's level at volume 1

// The game's poolers with the sound-emitter template on the auto pooler, on
// an engine whose mix renders into memory, and events made in code from
// pure tones (each tone's pitch tells which clip is heard).
struct AudioWorld {
    PoolTests::PoolWorld w;
    const engine::Template* emitter = nullptr;

    AudioWorld() {
        EXPECT_TRUE(w.world.engine.Audio().OpenMemory(kRate));
        emitter = w.AddTemplate("AudioObject", {{"name", "AudioObject"},
                                                {"components", {{{"type", "AudioSource"}}, {{"type", "AudioObject"}}}}});
        w.autoPooler->AudioObjectPrefab = const_cast<engine::Template*>(emitter);
        w.Frames(1);  // the auto pooler starts its passes
    }

    engine::AudioClip& Tone(double hz, double seconds) {
        const std::string path = "test/tone" + std::to_string(int(hz)) + "x" + std::to_string(int(seconds * 1000));
        auto& assets = w.world.engine.Assets();
        auto clip = std::make_unique<engine::AudioClip>(engine::testing::SineSamples(hz, seconds, kRate), kRate);
        return static_cast<engine::AudioClip&>(assets.Add(path, std::move(clip)));
    }
    // An event of tones at these frequencies, each `seconds` long, played at volume 1, pitch 1.
    Audio::SimpleAudioEvent& Event(const std::string& name, std::vector<double> tones, double seconds = 0.5) {
        auto ev = std::make_unique<Audio::SimpleAudioEvent>();
        for (double hz : tones) ev->Clips.push_back(&Tone(hz, seconds));
        ev->Volume = {1, 1, 0, 1};
        auto& assets = w.world.engine.Assets();
        return static_cast<Audio::SimpleAudioEvent&>(assets.Add("test/" + name, std::move(ev)));
    }

    std::vector<float> Capture(int frames) { return engine::testing::RunAndCapture(w.world.engine, frames); }
    // The level of the next `frames` frames.
    double Level(int frames) {
        const auto mix = Capture(frames);
        return engine::testing::Rms(mix, 0, mix.size());
    }
    // The tone heard over the next `frames` frames, in Hz.
    double Pitch(int frames) {
        const auto mix = Capture(frames);
        return engine::testing::UpwardCrossings(mix, 0, mix.size()) * 60.0 / frames;
    }
    size_t EmittersInUse() {
        const Pooling::GenericPool* pool = w.autoPooler->FindPool(emitter);
        return pool ? pool->GetTotalObjectCount() - pool->AvailableElementsCount() : 0;
    }
};

}  // namespace AudioTests
