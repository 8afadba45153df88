#include "audio/SFXSystem.h"

#include <gtest/gtest.h>

#include "audio/AudioObject.h"
#include "audio/SFXSettings.h"
#include "audio/SimpleAudioEvent.h"
#include "cars/CarData.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Template.h"
#include "flow/Hub.h"
#include "flow/JumpOutData.h"
#include "tests/audio/AudioTestWorld.h"

namespace {

using Audio::SFXSystem;
using AudioTests::AudioWorld;
using GM::Hub;

// The game's sound settings and clips, on an SFXSystem of its own.
struct SFXWorld {
    AudioWorld a;
    SFXSystem* sfx = nullptr;
    SFXWorld() {
        engine::Template tpl({{"name", "SFXSystem"},
                              {"components", {{{"type", "SFXSystem"}, {"fields", {{"_settings", "@audio/SFXSettings"}}}}}}},
                             "sfx.json", a.w.world.engine.Assets());
        sfx = tpl.Instantiate(a.w.Scene()).GetComponent<SFXSystem>();
        Hub::GenerateLevel.Fire();
    }
    const Data::CarData& Car(const std::string& id) {
        return a.w.world.engine.Assets().Load<Data::CarData>("cars/" + id);
    }
    void Jump() { Hub::PlayerJumped.Fire(PlayerControl::JumpOutData{}); }
};

// Each moment a player causes is heard in the frames after its signal, and
// only then: the mix is silent before it.
TEST(SFXSystem, EverySoundSignalIsHeard) {
    struct Case {
        const char* what;
        void (*fire)();
    };
    const Case cases[] = {
        {"jump", [] { Hub::PlayerJumped.Fire(PlayerControl::JumpOutData{}); }},
        {"hook", [] { Hub::HookShot.Fire(); }},
        {"crash", [] { Hub::SpawnExplosion.Fire(glm::vec3(0)); }},
        {"obstacle", [] { Hub::SpawnFlyingAwayCube.Fire(glm::vec3(0)); }},
        {"steel obstacle", [] { Hub::PlaySoundIndestObst.Fire(); }},
        {"locked car", [] { Hub::TapOnLockedCar.Fire(); }},
        {"steal", [] { Hub::CarUnlocked.Fire("bus"); }},
        {"fall", [] { Hub::PlayerHitGround.Fire(); }},
    };
    for (const Case& c : cases) {
        SFXWorld s;
        EXPECT_LT(s.a.Level(5), 1e-4) << c.what;
        c.fire();
        EXPECT_GT(s.a.Level(10), 0.02) << c.what;
    }
}

// The attach a level starts on only starts the hum; a landing after a jump
// also thumps and ends the whoosh. The hum's pitch is drawn from the car's range.
TEST(SFXSystem, EngineHumFollowsTheCarAndTheFirstAttachIsSilent) {
    SFXWorld s;
    const Data::CarData& bus = s.Car("bus");
    Hub::AttachmentComplete.Fire(&bus);
    ASSERT_TRUE(s.sfx->EngineSound());
    EXPECT_EQ(s.a.EmittersInUse(), 1u) << "no landing on the level's first car";
    EXPECT_GE(s.sfx->EngineSound()->CurrentPitch(), bus.EnginePitch().MinValue);
    EXPECT_LE(s.sfx->EngineSound()->CurrentPitch(), bus.EnginePitch().MaxValue);
    s.a.Capture(10);
    EXPECT_NEAR(s.sfx->EngineSound()->MimicSource().Pitch(), s.sfx->EngineSound()->CurrentPitch(), 1e-6);
    EXPECT_GT(s.a.Level(10), 0.02);

    Audio::AudioObject* hum = s.sfx->EngineSound();
    s.Jump();
    EXPECT_EQ(s.sfx->EngineSound(), nullptr);
    EXPECT_TRUE(hum->IsFadingOut());
    Audio::AudioObject* whoosh = s.sfx->FlyingSound();
    ASSERT_TRUE(whoosh);
    s.a.Capture(30);
    EXPECT_FALSE(hum->IsCommissioned()) << "the hum faded out and went back";

    const Data::CarData& coupe = s.Car("coupe");
    Hub::AttachmentComplete.Fire(&coupe);
    EXPECT_TRUE(whoosh->IsFadingOut());
    EXPECT_EQ(s.a.EmittersInUse(), 3u) << "the new hum, the landing and the fading whoosh";
    EXPECT_GE(s.sfx->EngineSound()->CurrentPitch(), coupe.EnginePitch().MinValue);
    EXPECT_LE(s.sfx->EngineSound()->CurrentPitch(), coupe.EnginePitch().MaxValue);
}

// Falling twice in a level plays the missed jingle once; the next level may again.
TEST(SFXSystem, MissedPlaysOncePerLevel) {
    SFXWorld s;
    Hub::PlayerHitGround.Fire();
    EXPECT_GT(s.a.Level(30), 0.02);
    s.a.Capture(90);  // the jingle is over
    Hub::PlayerHitGround.Fire();
    EXPECT_LT(s.a.Level(30), 1e-4);
    Hub::LevelCleanUp.Fire();
    Hub::GenerateLevel.Fire();
    Hub::PlayerHitGround.Fire();
    EXPECT_GT(s.a.Level(30), 0.02);
}

}  // namespace
