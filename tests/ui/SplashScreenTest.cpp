// The splash: pictures that fade while the next scene loads beside them, the
// hand-over once both are done, the first launch's second load, and the
// game scene's overlay that waits for the platform's own start-up picture.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/update/UpdateSystem.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "progression/PlayerProfile.h"
#include "support/TestWorld.h"
#include "ui/splash/SplashOverlayBlocker.h"
#include "ui/splash/SplashScreenManager.h"

namespace {

// Counts how often the next scene woke.
struct NextSceneProbe : engine::Component {
    // Shared by all probes of the process, so it must be set to zero before each scenario. Every
    // object that wakes adds one: a scene of 4 objects loaded twice gives 8.
    static inline int wakes = 0;
    void Awake() override { ++wakes; }
};
// The scene files written below name this component as text, so the registered name must match
// theirs.
LR_REGISTER_TYPE(engine::TypeRegistry::Component<NextSceneProbe>("NextSceneProbe"));

// A content folder with a splash scene (its pictures given by the test) and
// a next scene of `objects` objects.
struct SplashContent {
    // The process id keeps test programs running side by side out of each other's folder. Within
    // one process the path is the same for every instance, so only one may live at a time.
    std::string root =
        (std::filesystem::temp_directory_path() / ("lr-splash-" + std::to_string(::getpid()))).string();
    // The pictures are pasted in as raw JSON and must form a whole array, "[]" for none. The mode
    // is pasted inside quotes and must be the name of a load mode.
    SplashContent(const std::string& pictures, int objects, const char* mode = "Additive") {
        std::filesystem::create_directories(root + "/scenes");
        std::ofstream(root + "/scenes/splash.scene.json") << R"({"scene": "splash", "objects": [
          {"name": "Canvas", "id": "canvas", "components": [{"type": "Canvas", "fields": {"sortOrder": 100}}],
           "children": [{"name": "Logo", "id": "logo", "components": [{"type": "RectTransform"},
                         {"type": "Image", "fields": {"color": "#ff8000"}}]},
                        {"name": "Bar", "id": "bar", "components": [{"type": "RectTransform"},
                         {"type": "Image", "fields": {"fillMethod": "horizontal", "fillAmount": 0}}]}]},
          {"name": "Manager", "components": [{"type": "SplashScreenManager", "fields": {
            "m_NextSceneName": "next", "m_LoadMode": ")"
                                                                << mode << R"(", "m_SplashCanvas": "#canvas",
            "_progressBar": "#bar", "m_SplashScreens": )"
                                                                << pictures << "}}]}]}";
        std::string next = R"({"scene": "next", "objects": [)";
        for (int i = 0; i < objects; ++i)
            next += std::string(i ? "," : "") + R"({"name": "N)" + std::to_string(i) +
                    R"(", "components": [{"type": "NextSceneProbe"}]})";
        std::ofstream(root + "/scenes/next.scene.json") << next << "]}";
    }
    ~SplashContent() { std::filesystem::remove_all(root); }
};

// One picture: the logo, shown by this curve.
std::string LogoPicture(const std::string& keys) {
    // The keys are a JSON list of time and value pairs: [[0, 0], [0.1, 1], [0.3, 0]] fades in over
    // 0.1 s and out over the next 0.2 s.
    return R"([{"m_SplashScreenImage": "#logo", "m_ShowCurve": {"interpolation": "linear", "keys": )" + keys + "}}]";
}

// The order of the members matters. The content comes first, so the scene files exist before the
// world is built on their folder, and the world is destroyed before the folder is removed.
struct Splash {
    SplashContent content;
    Tests::TestWorld world;
    UI::SplashScreenManager* manager = nullptr;
    // A reference that turns false once the object is destroyed, which is how the tests see that
    // the splash has gone. A raw pointer would be left dangling.
    engine::Ref<engine::SceneObject> canvas;
    int frames = 0;

    // The wake counter and the first-launch flag outlive a single scenario, so both are set before
    // the splash is loaded. The manager and the canvas are looked up right after the load, before
    // any frame has run.
    Splash(const std::string& pictures, int objects, size_t unitsPerFrame, bool firstLaunch = false,
           const char* mode = "Additive")
        : content(pictures, objects, mode), world(content.root) {
        NextSceneProbe::wakes = 0;
        Profile::PlayerProfile::SetFirstAppLaunch(firstLaunch);
        world.engine.Scenes().SetUnitsPerFrame(unitsPerFrame);
        world.engine.Scenes().Load("splash", engine::LoadSceneMode::Additive);
        manager = world.Scene().FindObjectOfType<UI::SplashScreenManager>();
        canvas = world.Scene().Find("Canvas");
    }
    void Frame() {
        world.engine.RunFrame(1.0 / 60.0);
        ++frames;
    }
    // A scene can be listed while it is still loading, so being found is not enough and its loaded
    // flag decides.
    bool NextLoaded() {
        const auto* s = world.engine.GetScene().FindLoadedScene("next");
        return s && s->loaded;
    }
    bool SplashLoaded() { return world.engine.GetScene().FindLoadedScene("splash") != nullptr; }
};

TEST(SplashScreen, WithoutPicturesTheHandOverStartsAtOnceButTheSplashWaitsForTheNextScene) {
    Splash s("[]", 12, 3);  // a dozen objects, a few units a frame: many frames of loading
    ASSERT_NE(s.manager, nullptr);
    EXPECT_EQ(s.manager->m_TotalDuration, 0.0f);
    EXPECT_EQ(s.manager->m_CurrentSceneName, "splash");
    s.Frame();
    EXPECT_TRUE(s.manager->HandOverStarted()) << "the hand-over starts in the first frame";
    EXPECT_FALSE(s.manager->m_Active);
    EXPECT_EQ(engine::Application::SleepTimeout(), engine::Application::kNeverSleep);
    float lastProgress = 0;
    while (!s.NextLoaded()) {
        // The limit turns a load that never finishes into a failure instead of an endless loop.
        ASSERT_LT(s.frames, 200);
        EXPECT_TRUE(s.canvas->ActiveSelf()) << "frame " << s.frames;
        EXPECT_TRUE(s.SplashLoaded());
        EXPECT_GE(s.manager->m_LoadProgress, lastProgress);
        lastProgress = s.manager->m_LoadProgress;
        s.Frame();
    }
    EXPECT_GT(s.frames, 5);
    EXPECT_GT(lastProgress, 0.5f) << "the progress was followed";
    // The splash gets up to three frames to go once the next scene is loaded.
    for (int i = 0; i < 3 && s.SplashLoaded(); ++i) s.Frame();
    EXPECT_FALSE(s.SplashLoaded());
    EXPECT_FALSE(s.canvas) << "the splash's objects went with its scene";
    EXPECT_EQ(engine::Application::SleepTimeout(), engine::Application::kSystemSleep);
    // One wake for each of the 12 objects, so the next scene was loaded exactly once.
    EXPECT_EQ(NextSceneProbe::wakes, 12);
}

TEST(SplashScreen, ANextSceneFasterThanThePicturesIsHandedOverOneFrameAfterThePicturesEnd) {
    // The pictures last until the curve's final key at 0.3 s, while a single object at 400 units a
    // frame loads far sooner. The pictures alone hold the hand-over back.
    Splash s(LogoPicture("[[0, 0], [0.1, 1], [0.3, 0]]"), 1, 400);
    ASSERT_NE(s.manager, nullptr);
    EXPECT_FLOAT_EQ(s.manager->m_TotalDuration, 0.3f);
    auto* logo = s.world.Scene().Find("Logo")->GetComponent<engine::Image>();
    auto* bar = s.world.Scene().Find("Bar")->GetComponent<engine::Image>();
    const glm::vec3 rgb = glm::vec3(logo->color);
    float brightest = 0;
    while (!s.manager->HandOverStarted()) {
        ASSERT_LT(s.frames, 100);
        s.Frame();
        // The frame that starts the hand-over has left the loop by now, so the curve is checked
        // only while the pictures still run.
        if (s.manager->HandOverStarted()) break;
        // The logo follows its curve, keeping its own colour.
        const float t = s.manager->m_SplashTime;
        // The alpha rises to 1 at 0.1 s and then falls over 0.2 s: at t = 0.2 it is 1 - 0.1 / 0.2
        // = 0.5.
        EXPECT_NEAR(logo->color.a, t < 0.1f ? t / 0.1f : 1.0f - (t - 0.1f) / 0.2f, 1e-4f) << t;
        EXPECT_EQ(glm::vec3(logo->color), rgb);
        brightest = std::max(brightest, logo->color.a);
    }
    EXPECT_GT(brightest, 0.95f);
    EXPECT_TRUE(s.NextLoaded()) << "the next scene was ready long before";
    EXPECT_EQ(bar->fillAmount, 1.0f) << "the bar shows the finished load";
    const int picturesEnded = s.frames;
    // The canvas is still up in the frame that starts the hand-over. It goes in the next one.
    EXPECT_TRUE(s.canvas->ActiveSelf());
    s.Frame();
    EXPECT_EQ(s.frames, picturesEnded + 1);
    EXPECT_FALSE(s.canvas) << "handed over one frame after the pictures ended: the splash went with its scene";
    EXPECT_FALSE(s.SplashLoaded());
    EXPECT_EQ(NextSceneProbe::wakes, 1);
}

TEST(SplashScreen, TheFirstLaunchLoadsTheNextSceneOnceMoreAloneAndLaterLaunchesDoNot) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first launch" : "later launch");
        Splash s(LogoPicture("[[0, 1], [0.05, 1]]"), 4, 400, first);
        // Thirty frames are half a second, ten times the 0.05 s of the picture, which leaves room
        // for the hand-over and a second load.
        for (int i = 0; i < 30; ++i) s.Frame();
        EXPECT_FALSE(s.SplashLoaded());
        // Four objects wake once per load: 4 + 4 on the first launch, 4 on later ones.
        EXPECT_EQ(NextSceneProbe::wakes, first ? 8 : 4);
        EXPECT_FALSE(Profile::PlayerProfile::FirstAppLaunch());
        // The second load must replace the first copy of the scene, not add to it. The check on
        // the size also guards the index below.
        ASSERT_EQ(s.world.Scene().LoadedScenes().size(), 1u);
        EXPECT_EQ(s.world.Scene().LoadedScenes()[0].name, "next");
        EXPECT_FALSE(s.world.engine.Scenes().Busy());
    }
}

TEST(SplashScreen, ASingleModeLoadReplacesTheSplashAndGivesTheScreenSleepBack) {
    // The curve runs for 2 s, or 120 frames, and the loop below gives up at 100, so the load has
    // to finish while the pictures are still showing.
    Splash s(LogoPicture("[[0, 1], [2, 1]]"), 6, 4, true, "Single");  // pictures far longer than the load
    s.Frame();
    EXPECT_EQ(engine::Application::SleepTimeout(), engine::Application::kNeverSleep);
    while (!s.NextLoaded()) {
        ASSERT_LT(s.frames, 100);
        EXPECT_TRUE(s.canvas) << "the splash stays up while the next scene loads";
        s.Frame();
    }
    EXPECT_FALSE(s.canvas);
    EXPECT_FALSE(s.SplashLoaded());
    // No hand-over ran here, so giving the sleep setting back must not depend on one.
    EXPECT_EQ(engine::Application::SleepTimeout(), engine::Application::kSystemSleep);
    for (int i = 0; i < 5; ++i) s.Frame();
    EXPECT_EQ(NextSceneProbe::wakes, 6) << "no hand-over, so no second load";
    // The flag is still set because the splash was replaced before a hand-over could clear it.
    EXPECT_TRUE(Profile::PlayerProfile::FirstAppLaunch());
}

TEST(SplashScreenInfo, AppliesTheCurveOnlyWhenItsValueChangesAndAlwaysAtTheFirstUpdate) {
    Tests::TestWorld world;
    engine::Template tpl(nlohmann::json::parse(R"({"name": "Pic", "components": [
        {"type": "Image", "fields": {"color": "#204080"}}]})"),
                         "pic.json", world.engine.Assets());
    auto* image = tpl.Instantiate(world.Scene()).GetComponent<engine::Image>();
    UI::SplashScreenInfo info;
    info.m_SplashScreenImage = image;
    // Init takes the start and finish from the first and last keys, 0.5 and 2. The value stays at
    // 1 until 1 s and then falls, reaching 0.5 at 1.5 s.
    info.m_ShowCurve = engine::Curve({{0.5f, 1}, {1.0f, 1}, {2.0f, 0}}, engine::Curve::Interpolation::Linear);
    info.Init();
    EXPECT_EQ(info.StartTime, 0.5f);
    EXPECT_EQ(info.FinishTime, 2.0f);
    // NaN equals no number, so whatever value the first update reads counts as a change and is
    // applied.
    EXPECT_TRUE(std::isnan(info.m_PrevValue) && std::isnan(info.m_CurrentValue));
    info.Update(0.7f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "the first update applies";
    image->color = glm::vec4(0, 1, 0, 0.25f);  // someone else's colour
    info.Update(0.9f);                          // still 1: left alone
    EXPECT_EQ(image->color, glm::vec4(0, 1, 0, 0.25f));
    info.Update(1.5f);
    // An update that applies writes the whole colour, so the green set above is replaced and not
    // merely faded. The red of #204080 is 32 / 255, about 0.125.
    EXPECT_NEAR(image->color.r, 0x20 / 255.0f, 1e-5f) << "the colour taken at Init";
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);

    // A curve without keys gives zero for both times and for the value. The image stood at alpha
    // 0.5, so the 0 below shows that the first update did write.
    UI::SplashScreenInfo empty;
    empty.m_SplashScreenImage = image;
    empty.Init();
    EXPECT_EQ(empty.StartTime, 0.0f);
    EXPECT_EQ(empty.FinishTime, 0.0f);
    empty.Update(0.0f);
    EXPECT_EQ(image->color.a, 0.0f);
}

TEST(SplashOverlayBlocker, KeepsTheOverlayUntilThePlatformsOwnPictureHasGone) {
    Tests::TestWorld world;
    // The finished flag belongs to the application and not to this world, so it is cleared before
    // the overlay is created.
    engine::Application::SetSplashFinished(false);
    engine::Template tpl(nlohmann::json::parse(R"({"name": "Overlay", "id": "overlay", "components": [
        {"type": "SplashOverlayBlocker", "fields": {"_root": "#overlay"}}]})"),
                         "overlay.json", world.engine.Assets());
    engine::SceneObject& overlay = tpl.Instantiate(world.Scene());
    auto* blocker = overlay.GetComponent<UI::SplashOverlayBlocker>();
    // While the platform's picture is up the blocker must stay live as well as the overlay
    // visible, or nothing would notice the flag change.
    world.Frames(5);
    EXPECT_TRUE(overlay.ActiveSelf());
    EXPECT_TRUE(UpdateSys::UpdateSystem::IsLive(blocker));
    engine::Application::SetSplashFinished(true);
    world.Frames(1);
    EXPECT_FALSE(overlay.ActiveSelf());
    // The overlay is hidden in the first frame after the flag is set. The blocker, which sits on
    // that same object, is checked for having left the update system one frame later.
    world.Frames(1);
    EXPECT_FALSE(UpdateSys::UpdateSystem::IsLive(blocker));
}

}  // namespace
