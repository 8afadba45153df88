// The keyframed curve: interpolation between keys, holding or repeating
// outside them, and reading it from content.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/anim/Curve.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentError.h"
#include "engine/content/ReadContext.h"

namespace {

using engine::Curve;
using engine::Keyframe;

TEST(Curve, LinearKeysAreJoinedByStraightLinesAndHeldBeyondTheEnds) {
    const Curve c({{0, 0}, {1, 2}, {3, -2}}, Curve::Interpolation::Linear);
    // Between the keys (1, 2) and (3, -2) the line falls by 2 per unit of time: 2 - 2 * 1 = 0 at t
    // 2, and 2 - 2 * 1.5 = -1 at t 2.5. The first and last entries lie outside the keys.
    const std::pair<float, float> cases[] = {{-5, 0}, {0, 0}, {0.25f, 0.5f}, {1, 2}, {2, 0}, {2.5f, -1}, {3, -2}, {9, -2}};
    for (const auto& [t, v] : cases) EXPECT_FLOAT_EQ(c.Evaluate(t), v) << "t " << t;
    EXPECT_FLOAT_EQ(Curve().Evaluate(0.5f), 0) << "no keys";
    EXPECT_FLOAT_EQ(Curve({{2, 7}}).Evaluate(-1), 7) << "one key";
}

// A key is written as time, value, slope coming in, slope going out. The first key's incoming
// slope and the last key's outgoing one belong to no span.
TEST(Curve, HermiteSpansPassThroughTheKeysWithTheirSlopes) {
    // Flat keys give the smooth step; slopes are per unit of time.
    const Curve flat({{0, 0}, {2, 1}});
    EXPECT_FLOAT_EQ(flat.Evaluate(1), 0.5f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.15625f);  // 3s^2 - 2s^3 at s = 0.25
    // Matching slopes reproduce a straight line.
    const Curve line({{0, 0, 0, 1}, {4, 4, 1, 0}});
    // Slopes must be scaled by the span's length, 4 here. Used unscaled, they would give about
    // 0.72 at t 1 instead of 1.
    for (const float t : {0.5f, 1.0f, 2.7f, 3.9f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-5) << "t " << t;
    // A bump: up to 1 at the middle and back.
    const Curve bump({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
    EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 1);
    EXPECT_NEAR(bump.Evaluate(0.25f), bump.Evaluate(0.75f), 1e-6);
    // The exact value is 0.75: 0.5 from the two key values and 0.25 from the starting slope of 4
    // over a span of 0.5. Flat keys would give just 0.5.
    EXPECT_GT(bump.Evaluate(0.25f), 0.5f);
}

TEST(Curve, ALoopingCurveRepeatsItsSpanOnBothSides) {
    // Keys from 1 to 3: a span of 2.
    const Curve c({{1, 0}, {2, 4}, {3, 0}}, Curve::Interpolation::Linear, Curve::Wrap::Loop);
    // Times are brought back into 1 to 3: 101.5 is 100.5 past the first key, which leaves 0.5
    // after whole spans, so t 1.5 and value 2. Times before the first key need a remainder that is
    // not negative: -0.5 also becomes 1.5.
    const std::pair<float, float> cases[] = {{1.5f, 2}, {3.5f, 2}, {5.5f, 2}, {101.5f, 2}, {-0.5f, 2},
                                             {2, 4}, {4, 4}, {-2, 4}, {3, 0}, {1, 0}};
    for (const auto& [t, v] : cases) EXPECT_NEAR(c.Evaluate(t), v, 1e-4) << "t " << t;
    // With one key the span is 0, and a remainder by 0 is not a number, so this must be answered
    // without wrapping.
    EXPECT_FLOAT_EQ(Curve({{2, 7}}, Curve::Interpolation::Linear, Curve::Wrap::Loop).Evaluate(50), 7) << "one key";
}

TEST(Curve, AddKeyKeepsTheKeysInTimeOrderAndReplacesAKeyAtTheSameTime) {
    Curve c({}, Curve::Interpolation::Linear);
    c.AddKey({2, 4});
    c.AddKey({0, 0});
    c.AddKey({1, 9});
    // Same time as the key before it: the value 9 must go, not stay as a second key at time 1.
    c.AddKey({1, 1});
    ASSERT_EQ(c.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(c.Keys()[1].value, 1);
    // Half-way between (1, 1) and (2, 4). With the replaced value 9 it would be 6.5.
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 2.5f);
}

struct ReadCase {
    const char* json;
    const char* error;  // nullptr: reads
};

TEST(Curve, ReadsFromContentAndNamesWhatIsWrong) {
    engine::AssetDatabase assets{""};
    engine::ReadContext ctx(assets, "curve.json");
    // The error texts are fragments, chosen so that each points at the rule broken. An empty
    // object is valid content and reads without an error.
    const ReadCase cases[] = {
        {R"({"keys": [[0, 0], [1, 2, 0.5, 0.5]]})", nullptr},
        {R"({"interpolation": "linear", "keys": [[0, 0], [1, 2]]})", nullptr},
        {R"({})", nullptr},
        {R"([[0, 0]])", "object"},
        {R"({"keys": [[1, 0], [1, 2]]})", "rise"},
        {R"({"keys": [[0, 0, 1]]})", "[time, value]"},
        {R"({"interpolation": "cubic"})", "hermite"},
        {R"({"key": []})", "unknown"},
        {R"({"wrap": "loop", "keys": [[0, 0], [1, 2]]})", nullptr},
        {R"({"wrap": "pingpong"})", "clamp"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.json);
        Curve curve;
        if (!c.error) {
            EXPECT_NO_THROW(engine::FieldCodec<Curve>::Read(nlohmann::json::parse(c.json), curve, ctx));
            continue;
        }
        try {
            engine::FieldCodec<Curve>::Read(nlohmann::json::parse(c.json), curve, ctx);
            ADD_FAILURE() << "read without an error";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("curve.json"), std::string::npos) << "names the file";
        }
    }
    Curve read;
    engine::FieldCodec<Curve>::Read(nlohmann::json::parse(R"({"interpolation": "linear", "keys": [[0, 0], [1, 2]]})"),
                                    read, ctx);
    EXPECT_EQ(read.Mode(), Curve::Interpolation::Linear);
    // The content names no wrap, so this pins the default.
    EXPECT_EQ(read.WrapMode(), Curve::Wrap::Clamp);
    EXPECT_FLOAT_EQ(read.Evaluate(0.5f), 1);
    // Reads into the curve that already holds Clamp, so the wrap has to be overwritten.
    engine::FieldCodec<Curve>::Read(nlohmann::json::parse(R"({"wrap": "loop", "keys": [[0, 0], [1, 2]]})"), read, ctx);
    EXPECT_EQ(read.WrapMode(), Curve::Wrap::Loop);
}

}  // namespace
