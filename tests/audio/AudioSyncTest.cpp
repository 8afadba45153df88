/*
 * Checks where the game hears from: an AudioSync follows a target transform, taken from a marked
 * object in one test and from its _syncToTransform field in the other, and makes it available
 * through a static accessor. The first test compares the level of a positional hum with the target
 * far away and close by. The second builds a PlaySound from a template and checks that its emitter
 * hangs on that target.
 */
#include "audio/AudioSync.h"

#include <gtest/gtest.h>

#include "audio/AudioEventExt.h"
#include "audio/AudioObject.h"
#include "audio/PlaySound.h"
#include "engine/audio/AudioListener.h"
#include "engine/content/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/audio/AudioTestWorld.h"

namespace {

using AudioTests::AudioWorld;

// With no listener in the scene the follower brings its own; a target
// marked by AudioSyncTarget carries it, so a positional sound near the
// target is heard and one far from it is faint.
TEST(AudioSync, TheListenerFollowsTheTargetAndPositionalSoundsAreHeardFromThere) {
    AudioWorld a;
    auto& sync = *a.w.Scene().CreateObject("AudioSync").AddComponent<Audio::AudioSync>();
    engine::SceneObject& camera = a.w.Scene().CreateObject("Camera");
    camera.AddComponent<Audio::AudioSyncTarget>();
    // The camera is created after the follower, so a frame runs before the link between them is
    // checked.
    a.w.Frames(1);
    ASSERT_EQ(sync.SyncToTransform(), &camera.GetTransform());
    ASSERT_TRUE(sync.GetSceneObject().GetComponent<engine::AudioListener>());

    auto& ev = a.Event("hum", {440}, 0.5);
    ev._isLooping = true;
    ev._spatialBlend = 1;
    int clipIndex = -1;
    Audio::AudioObject* ao = Audio::AudioEventExt::PoolPlay(&ev, glm::vec3(0, 0, 300), clipIndex);
    ASSERT_TRUE(ao);
    camera.GetTransform().SetPosition({0, 0, 0});
    a.Capture(5);
    // The hum sits at z 300, so this reading is taken from 300 units away and the later one from
    // 2.
    const double far = a.Level(10);
    camera.GetTransform().SetPosition({0, 0, 298});
    a.Capture(2);
    EXPECT_EQ(sync.GetTransform().Position(), glm::vec3(0, 0, 298));
    const double near = a.Level(10);
    EXPECT_GT(near, AudioTests::kSineRms * 0.8);
    EXPECT_LT(far, near * 0.2);
}

// A PlaySound on start plays its event on an emitter parented to the
// published listener target.
TEST(PlaySound, OnStartPlaysOnTheListenersTarget) {
    AudioWorld a;
    engine::SceneObject& camera = a.w.Scene().CreateObject("Camera");
    engine::SceneObject& syncObject = a.w.Scene().CreateObject("AudioSync");
    // Inactive while the component is added, so the target field is already set when the component
    // first becomes active.
    syncObject.SetActive(false);
    syncObject.AddComponent<Audio::AudioSync>()->_syncToTransform = &camera.GetTransform();
    syncObject.SetActive(true);
    ASSERT_EQ(Audio::AudioSync::Transform(), &camera.GetTransform());

    a.Event("chime", {660}, 0.5);
    const engine::Template* speaker = a.w.AddTemplate(
        "Speaker", {{"name", "Speaker"},
                    {"components",
                     {{{"type", "PlaySound"},
                       {"fields", {{"PlayOnStart", true}, {"_useAudioSyncTrm", true}, {"_audioEvent", "@test/chime"}}}}}}});
    speaker->Instantiate(a.w.Scene());
    EXPECT_EQ(a.EmittersInUse(), 0u) << "nothing before its start";
    a.Capture(1);
    EXPECT_EQ(a.EmittersInUse(), 1u);
    // Ten frames hold about 110 cycles of 660 Hz and each counts for 6 Hz, so the tolerance is
    // some six cycles.
    EXPECT_NEAR(a.Pitch(10), 660, 40);
    std::vector<Audio::AudioObject*> emitters;
    a.w.Scene().FindObjectsOfType(emitters);
    ASSERT_EQ(emitters.size(), 1u);
    EXPECT_EQ(emitters[0]->GetTransform().Parent(), &camera.GetTransform());
}

}  // namespace
