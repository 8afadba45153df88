/*
 * Checks the hub's list of signals against the signals themselves, and what a reset leaves behind.
 * The signals are static, so the exact counts expected here need them to start at zero.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flow/Hub.h"
#include "support/TestWorld.h"

namespace {

using GM::Hub;

TEST(Hub, EachListedSignalReportsItsOwnFireCount) {
    Tests::TestWorld world;
    const auto& all = Hub::All();
    ASSERT_EQ(all.size(), 63u);
    EXPECT_STREQ(all.front().name, "GameOver");
    EXPECT_STREQ(all.back().name, "CarID");
    std::set<std::string> names;
    for (const auto& e : all) EXPECT_TRUE(names.insert(e.name).second) << e.name << " is listed twice";

    Hub::PlayerTilt.Fire(0.5f);
    Hub::PlayerTilt.Fire(0.25f);
    Hub::CarNames.Fire("Sedan");
    // PlayerTilt was fired twice and CarNames once, so an entry that reads another signal's
    // counter gives a wrong number here.
    for (const auto& e : all) {
        const std::string name = e.name;
        const uint64_t expected = name == "PlayerTilt" ? 2 : name == "CarNames" ? 1 : 0;
        EXPECT_EQ(e.fireCount(), expected) << name;
    }
    EXPECT_EQ(Hub::PlayerTilt.Name(), "PlayerTilt");
}

TEST(Hub, ResetDropsHandlersAndCountsAndOldHandlesStaySafe) {
    Tests::TestWorld world;
    int calls = 0;
    SignalsFramework::Subscription sub = Hub::GameOver.Subscribe([&] { ++calls; });
    Hub::GameOver.Fire();
    Hub::ResetForTests();
    EXPECT_EQ(Hub::GameOver.FireCount(), 0u);
    EXPECT_EQ(Hub::GameOver.HandlerCount(), 0u);
    // With its handler dropped, this second fire leaves calls at 1.
    Hub::GameOver.Fire();
    EXPECT_EQ(calls, 1);
    EXPECT_NO_THROW(sub.Dispose());
}

}  // namespace
