/*
 * Checks a group of small helpers: cached number strings, singleton lookup, the active test for
 * components, log prefixes, layer masks and debug components. Those that need a scene get a fresh
 * world per test, and content-driven ones are built from inline JSON. Several checks depend on
 * timing, since an object passed to Destroy counts as inactive at once but is only gone after the
 * next frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/debug/DebugComponents.h"
#include "core/util/EngineExt.h"
#include "core/util/MaskUtils.h"
#include "core/util/Singleton.h"
#include "core/util/StringCache.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "support/TestWorld.h"

namespace {

// Also serves as a plain component in the active test further down.
struct Solo : Utility::Singleton<Solo> {};

TEST(StringCache, GivesTheDecimalTextAndTheSameStringObjectEveryTime) {
    const std::string& a = Utility::CachedString(-5);
    EXPECT_EQ(a, "-5");
    // Identity matters here, not just equal text: callers may hold the reference, and both entry
    // points must lead to the same stored string.
    EXPECT_EQ(&Utility::CachedString(-5), &a);
    EXPECT_EQ(&Utility::StringCache::GetString(-5), &a);
    EXPECT_EQ(Utility::CachedString(0), "0");
    // Nine billion does not fit in 32 bits, whose signed maximum is 2147483647, so this covers the
    // wider argument.
    EXPECT_EQ(Utility::StringCache::GetString(9000000000LL), "9000000000");
    EXPECT_EQ(Utility::CachedString(2147483647), "2147483647");
}

TEST(Singleton, FindsTheInstanceAndSearchesAgainWhileThereIsNone) {
    Tests::TestWorld world;
    // This failed search must not be remembered, or the instance created below would not be found.
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_FALSE(Solo::ObjectExists());
    Solo* solo = world.Scene().CreateObject("solo").AddComponent<Solo>();
    // The object is already in the scene, but nothing has looked it up since, so the answer is
    // still no.
    EXPECT_FALSE(Solo::ObjectExists());  // never searches
    EXPECT_EQ(Solo::Instance(), solo);
    EXPECT_EQ(Solo::InstanceNoVerbose(), solo);
    EXPECT_TRUE(Solo::ObjectExists());
    world.Scene().Destroy(solo->GetSceneObject());
    world.Frames(1);
    EXPECT_FALSE(Solo::ObjectExists());
    EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST(EngineExt, IsActiveNeedsAnExistingActiveEnabledComponent) {
    Tests::TestWorld world;
    auto& o = world.Scene().CreateObject("Thing");
    auto* c = o.AddComponent<Solo>();
    engine::Ref<Solo> ref = c;
    EXPECT_TRUE(Utility::EngineExt::IsActive(ref));
    c->SetEnabled(false);
    EXPECT_FALSE(Utility::EngineExt::IsActive(c));
    // Each condition is restored before the next one is broken, so every false result has a single
    // cause.
    c->SetEnabled(true);
    o.SetActive(false);
    EXPECT_FALSE(Utility::EngineExt::IsActive(c));
    o.SetActive(true);
    world.Scene().Destroy(o);
    EXPECT_FALSE(Utility::EngineExt::IsActive(c));  // being destroyed
    world.Frames(1);
    // After this frame the raw pointer may dangle, so the check goes through the Ref, which can
    // tell that its target is gone.
    EXPECT_FALSE(Utility::EngineExt::IsActive(ref));
    EXPECT_FALSE(Utility::EngineExt::IsActive(static_cast<engine::Component*>(nullptr)));
}

TEST(EngineExt, ComponentNameIsTheLogPrefix) {
    Tests::TestWorld world;
    auto* m = world.Scene().CreateObject("Masks").AddComponent<Utility::MaskUtils>();
    // The prefix holds the class name without its namespace, then the object's name, and ends with
    // a space so a message can follow directly.
    EXPECT_EQ(Utility::EngineExt::ComponentName(*m), "MaskUtils:: (Masks) ");
}

TEST(MaskUtils, PublishesTheMasksFromContentAtCreation) {
    Tests::TestWorld world;
    engine::Template tpl(nlohmann::json::parse(R"({"name": "Masks", "components": [{"type": "MaskUtils", "fields":
        {"_carMask": 1024, "_carPlusObstacle": 3072, "_groundMask": 512}}]})"),
                         "masks.json", world.engine.Assets());
    tpl.Instantiate(world.Scene());
    // No frame has run since Instantiate, so the masks are already usable by code that starts in
    // the same frame.
    EXPECT_EQ(Utility::Masks::Car, 1024u);
    EXPECT_EQ(Utility::Masks::CarPlusObstacle, 3072u);
    EXPECT_EQ(Utility::Masks::GroundMask, 512u);
    // The second argument is a bit index, not a mask: 3072 is 1024 + 2048, bits 10 and 11, while
    // 1024 has bit 10 alone.
    EXPECT_TRUE(Utility::Masks::Contains(Utility::Masks::CarPlusObstacle, 11));
    EXPECT_FALSE(Utility::Masks::Contains(Utility::Masks::Car, 11));
}

TEST(DebugComponents, LogEnablingAndDisablingAndDisableOnAwakeDeactivates) {
    Tests::TestWorld world;
    engine::LogCapture log;
    auto& o = world.Scene().CreateObject("Lamp");
    o.AddComponent<Utility::DebugEnabled>();
    o.AddComponent<Utility::DebugDisabled>();
    EXPECT_TRUE(log.Contains("Object Lamp enabled"));
    o.SetActive(false);
    EXPECT_TRUE(log.Contains("Disabled object Lamp"));
    // One line per component: the enabling one says nothing on deactivation, and the disabling one
    // said nothing when it was added.
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 2);

    engine::Template tpl(nlohmann::json::parse(R"({"name": "Hidden", "components": [{"type": "DisableOnAwake"}],
        "children": [{"name": "Child", "components": [{"type": "DebugEnabled"}]}]})"),
                         "hidden.json", world.engine.Assets());
    engine::SceneObject& hidden = tpl.Instantiate(world.Scene());
    EXPECT_FALSE(hidden.ActiveSelf());
    // The root switches itself off before the child is enabled, so the child's component has
    // nothing to report.
    EXPECT_FALSE(log.Contains("Object Child enabled"));
    auto& direct = world.Scene().CreateObject("Direct");
    // Adding the component to an object that is already active switches it off within the call,
    // with no frame in between.
    direct.AddComponent<Utility::DisableOnAwake>();
    EXPECT_FALSE(direct.ActiveSelf());
}

}  // namespace
