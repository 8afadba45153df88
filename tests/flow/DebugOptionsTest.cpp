/*
 * Checks the debug options that GM::DebugOptions puts into a registry: their order, categories and
 * ranges, and what setting or pressing one does. Each test starts with a newly filled registry.
 * From there a value set by name ends up in the shared camera options, and a pressed button fires
 * a signal on the Hub, so the tests look for the effect there and not in the registry. Change
 * notification is separate from both and is raised by an explicit call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug/CameraDebugOptions.h"
#include "engine/debugui/DebugOptionsRegistry.h"
#include "flow/DebugOptions.h"
#include "flow/Hub.h"
#include "support/TestWorld.h"

namespace {

using GM::DebugOptions;
using GM::Hub;
using Utility::CameraDebugOptions;

class DebugOptionsTest : public ::testing::Test {
protected:
    Tests::TestWorld world;  // resets the camera options and the hub
    engine::DebugOptionsRegistry registry;
    // Runs after the members are built, so the options are registered once the world has done its
    // reset.
    void SetUp() override { DebugOptions::OnStartup(registry); }
};

TEST_F(DebugOptionsTest, StartupListsEveryOptionInOrderUnderItsCategoryWithItsRange) {
    ASSERT_NE(DebugOptions::Current(), nullptr);
    struct Expected {
        const char* name;
        const char* category;
        engine::DebugOption::Kind kind;
        // The limits a set value is held to; buttons have none and are expected to report 0 and 0.
        float min, max;
    };
    using K = engine::DebugOption::Kind;
    const std::vector<Expected> expected = {
        {"OffsetX", "CameraPosition", K::Float, -300, 300},  {"OffsetY", "CameraPosition", K::Float, -300, 300},
        {"OffsetZ", "CameraPosition", K::Float, -300, 300},  {"RotationX", "CameraRotation", K::Float, 0, 359},
        {"RotationY", "CameraRotation", K::Float, 0, 359},   {"RotationZ", "CameraRotation", K::Float, 0, 359},
        {"IsPausedSystem", "IsPaused", K::Button, 0, 0},     {"IsUnPausedSystem", "IsPaused", K::Button, 0, 0},
        {"UnlockAllCars", "Cars", K::Button, 0, 0},
    };
    const auto& options = registry.Options();
    // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(options.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(options[i].name, expected[i].name) << i;
        EXPECT_EQ(options[i].category, expected[i].category) << expected[i].name;
        EXPECT_EQ(options[i].kind, expected[i].kind) << expected[i].name;
        EXPECT_EQ(options[i].min, expected[i].min) << expected[i].name;
        EXPECT_EQ(options[i].max, expected[i].max) << expected[i].name;
    }
    // Each category appears once, in the order of its first option: the three CameraPosition
    // entries make one group.
    EXPECT_EQ(registry.Categories(), (std::vector<std::string>{"CameraPosition", "CameraRotation", "IsPaused", "Cars"}))
        << "Utils has no option, so the panel shows no such group";
}

TEST_F(DebugOptionsTest, TheNumbersAreTheCameraOptionsAndTheButtonsFireTheirSignals) {
    const CameraDebugOptions& camera = CameraDebugOptions::Instance();
    const std::vector<std::pair<const char*, float>> shipped = {{"OffsetX", 5.5f},         {"OffsetY", 17.0f},
                                                                {"OffsetZ", -18.0f},       {"RotationX", 38.50001f},
                                                                {"RotationY", 344.0f},     {"RotationZ", 9.0f}};
    // Compared exactly, so the registry must hand back the very float, without rounding on the
    // way.
    for (const auto& [name, value] : shipped) EXPECT_EQ(registry.Find(name)->get(), value) << name;
    // Near 38.5 neighbouring floats are about 0.000004 apart, so 38.50001f is a different number
    // and a value rounded to 38.5 would be noticed.
    EXPECT_NE(camera.CameraRotX(), 38.5f);

    struct Case {
        const char* name;
        float set;
        // The camera options' own getter, so the result is read past the registry.
        float (CameraDebugOptions::*read)() const;
        float expected;
    } cases[] = {{"OffsetX", -2, &CameraDebugOptions::OffseX, -2},        {"OffsetY", 400, &CameraDebugOptions::OffsetY, 300},
                 {"OffsetZ", -30, &CameraDebugOptions::OffsetZ, -30},     {"RotationX", 45, &CameraDebugOptions::CameraRotX, 45},
                 {"RotationY", 0, &CameraDebugOptions::CameraRotY, 0},    {"RotationZ", 360, &CameraDebugOptions::CameraRotZ, 359}};
    // A value outside the range is still accepted, and Set returns true, but it is held at the
    // nearest limit: 400 becomes 300, and 360 becomes 359 instead of wrapping round to 0.
    for (const Case& c : cases) {
        ASSERT_TRUE(registry.Set(c.name, c.set));
        EXPECT_EQ((camera.*c.read)(), c.expected) << c.name;
    }

    // Counts are taken beforehand and subtracted below, so the checks hold whatever the signals
    // have counted so far.
    const auto pauses = Hub::DebugIsPaused.FireCount(), resumes = Hub::DebugIsUnPaused.FireCount(),
               unlocks = Hub::UnlockAllCars.FireCount();
    // IsPausedSystem is in the list twice to show that a repeated press fires again, hence the
    // counts 2, 1 and 1.
    for (const char* button : {"IsPausedSystem", "IsUnPausedSystem", "UnlockAllCars", "IsPausedSystem"})
        ASSERT_TRUE(registry.Press(button));
    EXPECT_EQ(Hub::DebugIsPaused.FireCount() - pauses, 2u);
    EXPECT_EQ(Hub::DebugIsUnPaused.FireCount() - resumes, 1u);
    EXPECT_EQ(Hub::UnlockAllCars.FireCount() - unlocks, 1u);
}

TEST_F(DebugOptionsTest, ChangeNotificationReachesBothFormsAndTheSettersRaiseNone) {
    DebugOptions& o = *DebugOptions::Current();
    std::vector<std::string> own, common;
    // The lambda's parameters choose the form: this one gets the typed sender and the bare name,
    // the next an untyped pointer and an argument object.
    const auto ownId = o.AddPropertyChanged([&](DebugOptions& sender, const std::string& name) {
        EXPECT_EQ(&sender, &o);
        own.push_back(name);
    });
    const auto commonId = o.AddPropertyChanged([&](const void* sender, const engine::PropertyChangedEventArgs& e) {
        EXPECT_EQ(sender, &o);
        common.push_back(e.PropertyName);
    });
    o.SetOffsetX(1);
    o.SetRotationY(2);
    registry.Set("OffsetZ", 3);
    EXPECT_TRUE(own.empty() && common.empty()) << "setting a value tells nobody";

    o.OnPropertyChanged("OffsetX");
    EXPECT_EQ(own, (std::vector<std::string>{"OffsetX"}));
    EXPECT_EQ(common, (std::vector<std::string>{"OffsetX"}));

    // Removing one form by its id must leave the other in place: own grows to 2 with RotationY
    // while common stays at 1.
    EXPECT_TRUE(o.RemovePropertyChanged(commonId));
    o.OnPropertyChanged("RotationY");
    EXPECT_EQ(own.size(), 2u);
    EXPECT_EQ(common.size(), 1u) << "removed";
    EXPECT_TRUE(o.RemovePropertyChanged(ownId));
    // An id can be used up only once; the second removal finds nothing and says so.
    EXPECT_FALSE(o.RemovePropertyChanged(ownId));
    o.OnPropertyChanged("OffsetY");
    // Still OffsetX and RotationY; OffsetY was raised after the last handler had gone.
    EXPECT_EQ(own.size(), 2u);
}

}  // namespace
