/*
 * Fills a registry of named debug options with two numbers and a button, then checks their order
 * and grouping, the limits put on numbers, and the calls and additions it refuses.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/debugui/DebugOptionsRegistry.h"

namespace {

TEST(DebugOptionsRegistry, GroupsByFirstAppearanceKeepsTheOrderAddedAndHoldsNumbersInRange) {
    engine::DebugOptionsRegistry r;
    float speed = 1, zoom = 2;
    int presses = 0;
    r.AddFloat("Camera", "Zoom", 1, 4, [&] { return zoom; }, [&](float v) { zoom = v; });
    r.AddButton("Game", "Restart", [&] { ++presses; });
    // Camera is known by now, so Speed adds an option but no category.
    r.AddFloat("Camera", "Speed", -5, 5, [&] { return speed; }, [&](float v) { speed = v; });
    EXPECT_EQ(r.Categories(), (std::vector<std::string>{"Camera", "Game"}));
    std::vector<std::string> names;
    for (const auto& o : r.Options()) names.push_back(o.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Zoom", "Restart", "Speed"}));

    struct Case {
        const char* name;
        float value;
        float* field;
        float expected;
    } cases[] = {{"Zoom", 3, &zoom, 3}, {"Zoom", 9, &zoom, 4}, {"Zoom", -1, &zoom, 1}, {"Speed", -7, &speed, -5}};
    // Set succeeds even when it has to limit the value: Zoom runs from 1 to 4, so 9 is stored as 4
    // and -1 as 1.
    for (const Case& c : cases) {
        EXPECT_TRUE(r.Set(c.name, c.value));
        EXPECT_EQ(*c.field, c.expected) << c.name << " set to " << c.value;
    }
    EXPECT_TRUE(r.Press("Restart"));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(r.Press("Zoom")) << "a number is no button";
    EXPECT_FALSE(r.Set("Restart", 1)) << "a button is no number";
    EXPECT_FALSE(r.Press("Nothing"));

    EXPECT_THROW(r.AddButton("Other", "Zoom", [] {}), std::invalid_argument) << "names are unique";
    EXPECT_THROW(r.AddFloat("Camera", "Broken", 3, 1, [] { return 0.0f; }, [](float) {}), std::invalid_argument);
    // Neither refused option was kept: the three are those added at the start.
    EXPECT_EQ(r.Options().size(), 3u);
}

}  // namespace
