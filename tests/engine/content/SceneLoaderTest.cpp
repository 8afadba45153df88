/*
 * Writes small JSON scene files to a temporary folder, loads them through the engine's scene
 * loader and checks when their objects can be found, wake, start and go away. The files mostly
 * hold probes that stamp the test's frame counter when the engine calls them and list themselves
 * in shared static state. The fixture clears that state before each test, and its frame step
 * raises the counter before running the engine, so a stamp names the frame being run.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineWorld.h"

namespace {

// Notes when it woke and started, and what it could see then.
struct LoadProbe : engine::Component {
    // Raw pointers in the order the probes woke. Nothing takes a probe out when it is destroyed,
    // so clear the list before reading it again after a world has gone.
    static inline std::vector<LoadProbe*> woken;
    static inline long long frame = 0;  // the frame the test is in
    engine::Ref<LoadProbe> _other;
    long long awokeAt = -1, startedAt = -1;
    bool otherWasAwake = false;
    size_t probesAwakeAtWake = 0;
    void Awake() override {
        awokeAt = frame;
        woken.push_back(this);
    }
    void OnEnable() override { otherWasAwake = _other && _other->awokeAt >= 0; }
    void Start() override { startedAt = frame; }
};
// These two strings are what the JSON from Probes spells out, so both must change together.
LR_REGISTER_TYPE(engine::TypeRegistry::Component<LoadProbe>("LoadProbe").Field("_other", &LoadProbe::_other));

// A content folder of its own with scene files written by the test.
struct SceneFiles {
    // The process id keeps test processes running side by side apart. Within one process the path
    // repeats, so two of these must not live at once: the first to go would delete the other's
    // files.
    std::string root =
        (std::filesystem::temp_directory_path() / ("lr-scenes-" + std::to_string(::getpid()))).string();
    SceneFiles() { std::filesystem::create_directories(root + "/scenes"); }
    ~SceneFiles() { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& objects) const {
        // The name goes into the JSON unescaped, and the objects must already be a JSON array. The
        // temporary stream closes at the end of the statement, so the file is complete before a
        // load reads it.
        std::ofstream(root + "/scenes/" + name + ".scene.json")
            << R"({"scene": ")" << name << R"(", "objects": )" << objects << "}";
    }
};

// `n` probes, each naming the one before it, in their own top-level objects.
std::string Probes(int n, const std::string& prefix = "P") {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        const std::string id = prefix + std::to_string(i);
        // Name and id are the same text: the name serves Find, the id serves the "#" references.
        // Probes(2, "A") gives A0 with a null _other and A1 with "#A0".
        s += std::string(i ? "," : "") + R"({"name": ")" + id + R"(", "id": ")" + id +
             R"(", "components": [{"type": "LoadProbe", "fields": {"_other": )" +
             (i ? "\"#" + prefix + std::to_string(i - 1) + "\"" : std::string("null")) + "}}]}";
    }
    return s + "]";
}

struct SceneLoaderTest : ::testing::Test {
    SceneFiles content;
    void SetUp() override {
        LoadProbe::woken.clear();
        LoadProbe::frame = 0;
    }
    void Frame(Tests::EngineWorld& w) {
        ++LoadProbe::frame;
        w.engine.RunFrame(1.0 / 60.0);
    }
};

TEST_F(SceneLoaderTest, AnAsynchronousLoadIsSpreadOverFramesHiddenAndWakesWholeAtOnce) {
    // Twelve probes at three units each are 36 units, so five a frame needs at least eight frames,
    // well over the five checked below.
    content.Write("big", Probes(12));
    Tests::EngineWorld w(content.root);
    w.engine.Scenes().SetUnitsPerFrame(5);  // an object and its component's two units: under two probes a frame
    auto op = w.engine.Scenes().LoadAsync("big", engine::LoadSceneMode::Additive);
    std::vector<float> progress;
    while (!op->IsDone()) {
        ASSERT_LT(progress.size(), 100u);
        Frame(w);
        progress.push_back(op->Progress());
        if (op->IsDone()) break;
        // Built so far but hidden: nothing finds it, nothing of it woke.
        EXPECT_EQ(w.Scene().FindObjectOfType<LoadProbe>(true), nullptr);
        EXPECT_EQ(w.Scene().Find("P0"), nullptr);
        EXPECT_TRUE(LoadProbe::woken.empty());
        // The entry is there while the scene is still being built, so finding one does not mean
        // the scene is ready; its loaded flag tells that.
        const auto* entry = w.Scene().FindLoadedScene("big");
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->loaded);
    }
    EXPECT_GT(progress.size(), 5u) << "spread over frames";
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_LT(progress.front(), 0.2f);
    EXPECT_EQ(progress.back(), 1.0f);
    // All twelve woke after the same frame, each seeing its neighbour (made
    // frames earlier) awake by its OnEnable, and they start in the next frame.
    ASSERT_EQ(LoadProbe::woken.size(), 12u);
    const long long wokeAt = LoadProbe::woken.front()->awokeAt;
    for (LoadProbe* p : LoadProbe::woken) {
        EXPECT_EQ(p->awokeAt, wokeAt);
        EXPECT_EQ(p->startedAt, -1);
        if (p->_other) {
            EXPECT_TRUE(p->otherWasAwake);
        }
    }
    EXPECT_NE(w.Scene().Find("P11"), nullptr);
    EXPECT_TRUE(w.Scene().FindLoadedScene("big")->loaded);
    Frame(w);
    for (LoadProbe* p : LoadProbe::woken) EXPECT_EQ(p->startedAt, wokeAt + 1);
}

TEST_F(SceneLoaderTest, ScenesUnloadOneByOneWithTheObjectsMadeUnderThem) {
    content.Write("a", Probes(2, "A"));
    content.Write("b", Probes(2, "B"));
    Tests::EngineWorld w(content.root);
    const int a = w.engine.Scenes().Load("a", engine::LoadSceneMode::Additive);
    // Made by code and not by the file, yet it takes its scene from its parent A0 and so has to go
    // with a.
    engine::SceneObject& underA = w.Scene().CreateObject("UnderA", &w.Scene().Find("A0")->GetTransform());
    const int b = w.engine.Scenes().Load("b", engine::LoadSceneMode::Additive);
    // A root made now joins the scene woken last.
    engine::SceneObject& looseRoot = w.Scene().CreateObject("Loose");
    EXPECT_EQ(underA.LoadedSceneId(), a);
    EXPECT_EQ(looseRoot.LoadedSceneId(), b);
    EXPECT_EQ(w.Scene().ActiveSceneId(), b);

    engine::Ref<engine::SceneObject> a0 = w.Scene().Find("A0");
    // References turn false once their object is destroyed; the plain underA must not be touched
    // after the frame that removes it.
    engine::Ref<engine::SceneObject> underARef = &underA;
    EXPECT_TRUE(w.engine.Scenes().Unload("a"));
    EXPECT_FALSE(w.engine.Scenes().Unload("a")) << "forgotten at once";
    ASSERT_TRUE(a0) << "its objects go at the end of the frame";
    EXPECT_TRUE(a0->IsDestroying());
    Frame(w);
    EXPECT_FALSE(a0);
    EXPECT_FALSE(underARef);
    EXPECT_NE(w.Scene().Find("B1"), nullptr);
    EXPECT_NE(w.Scene().Find("Loose"), nullptr);
    ASSERT_EQ(w.Scene().LoadedScenes().size(), 1u);
    EXPECT_EQ(w.Scene().LoadedScenes()[0].name, "b");
}

TEST_F(SceneLoaderTest, ASingleLoadKeepsTheOldSceneUntilItWakesThenStandsAloneOnAFreshWorld) {
    content.Write("old", R"([{"name": "Old", "components": [{"type": "BoxCollider"}]}])");
    content.Write("new", Probes(6, "N"));
    Tests::EngineWorld w(content.root);
    w.engine.Scenes().Load("old", engine::LoadSceneMode::Additive);
    w.Scene().CreateObject("Outsider");
    Frame(w);
    ASSERT_EQ(w.engine.Physics().ColliderCount(), 1);
    // Steps the old physics world, so that the zero count checked at the end tells a new world
    // from this one.
    w.engine.Physics().Step(0.02f);
    // Six probes are 18 units; at four a frame they need at least five frames, during which the
    // old scene must still be found.
    w.engine.Scenes().SetUnitsPerFrame(4);
    auto op = w.engine.Scenes().LoadAsync("new", engine::LoadSceneMode::Single);
    int frames = 0;
    while (!op->IsDone()) {
        Frame(w);
        ++frames;
        if (!op->IsDone()) {
            EXPECT_NE(w.Scene().Find("Old"), nullptr) << "frame " << frames;
        }
    }
    EXPECT_GT(frames, 2);
    EXPECT_EQ(w.Scene().Find("Old"), nullptr);
    EXPECT_EQ(w.Scene().Find("Outsider"), nullptr);
    ASSERT_EQ(w.Scene().LoadedScenes().size(), 1u);
    EXPECT_EQ(w.Scene().LoadedScenes()[0].name, "new");
    EXPECT_EQ(w.engine.Physics().StepCount(), 0u) << "the physics world is a new one";
    EXPECT_DOUBLE_EQ(w.engine.GetClock().FixedTime(), w.engine.GetClock().Time()) << "fixed steps start over";
    EXPECT_EQ(LoadProbe::woken.size(), 6u);
}

// A scene still being built belongs to its load: a single-mode load that
// wakes meanwhile leaves it be, and unloading it drops the load, so the load
// never builds on objects that are gone.
TEST_F(SceneLoaderTest, ASceneStillLoadingIsLeftToItsLoadOrDroppedWithIt) {
    content.Write("big", Probes(8));
    content.Write("quick", Probes(1, "Q"));
    {
        Tests::EngineWorld w(content.root);
        // Eight probes are 24 units, so at three a frame the two frames below leave big
        // unfinished.
        w.engine.Scenes().SetUnitsPerFrame(3);
        auto op = w.engine.Scenes().LoadAsync("big", engine::LoadSceneMode::Additive);
        Frame(w);  // reads the file
        Frame(w);  // builds a share of it
        ASSERT_FALSE(op->IsDone());
        w.engine.Scenes().Load("quick", engine::LoadSceneMode::Single);
        for (int i = 0; i < 50 && !op->IsDone(); ++i) Frame(w);
        ASSERT_TRUE(op->IsDone());
        EXPECT_NE(w.Scene().Find("P0"), nullptr);
        EXPECT_NE(w.Scene().Find("P7"), nullptr);
        EXPECT_NE(w.Scene().Find("Q0"), nullptr);
        EXPECT_EQ(LoadProbe::woken.size(), 9u);
    }
    // The first world is gone and its probes with it; without this the count of one below would be
    // ten.
    LoadProbe::woken.clear();
    {
        Tests::EngineWorld w(content.root);
        const size_t before = w.Scene().ObjectCount();
        w.engine.Scenes().SetUnitsPerFrame(3);
        auto op = w.engine.Scenes().LoadAsync("big", engine::LoadSceneMode::Additive);
        auto next = w.engine.Scenes().LoadAsync("quick", engine::LoadSceneMode::Additive);
        Frame(w);
        Frame(w);
        ASSERT_FALSE(op->IsDone());
        // A dropped load counts as done although its scene never woke, so IsDone alone does not
        // mean success.
        EXPECT_TRUE(w.engine.Scenes().Unload("big"));
        EXPECT_TRUE(op->IsDone());
        EXPECT_EQ(w.Scene().FindLoadedScene("big"), nullptr);
        for (int i = 0; i < 10 && !next->IsDone(); ++i) Frame(w);
        EXPECT_TRUE(next->IsDone()) << "the loads after it go on";
        // Q0 is the one object added: what was already built for big is gone as well.
        EXPECT_EQ(w.Scene().ObjectCount(), before + 1);
        ASSERT_EQ(LoadProbe::woken.size(), 1u);
        EXPECT_EQ(w.Scene().Find("P0"), nullptr);
    }
}

TEST_F(SceneLoaderTest, AContentErrorInAnAsynchronousLoadIsThrownFromItsFrameAndLeavesNothing) {
    // Fine stands before the object that fails, so a load that stopped without undoing its work
    // could leave it behind and raise the object count.
    content.Write("bad", R"([{"name": "Fine"}, {"name": "Broken", "components": [{"type": "NoSuchType"}]}])");
    content.Write("ok", Probes(1));
    Tests::EngineWorld w(content.root);
    const size_t before = w.Scene().ObjectCount();
    auto bad = w.engine.Scenes().LoadAsync("bad", engine::LoadSceneMode::Additive);
    auto ok = w.engine.Scenes().LoadAsync("ok", engine::LoadSceneMode::Additive);
    Frame(w);  // reads the file
    try {
        Frame(w);
        // FAIL returns from the test, so the checks after the catch run only when the error came.
        FAIL() << "no error";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken"), std::string::npos) << e.what();
    }
    // A failed load is done too, so a loop waiting on it ends.
    EXPECT_TRUE(bad->IsDone());
    EXPECT_EQ(w.Scene().ObjectCount(), before);
    EXPECT_EQ(w.Scene().FindLoadedScene("bad"), nullptr);
    // The loads queued after it go on.
    for (int i = 0; i < 5 && !ok->IsDone(); ++i) Frame(w);
    EXPECT_TRUE(ok->IsDone());
    EXPECT_EQ(LoadProbe::woken.size(), 1u);
}

}  // namespace
