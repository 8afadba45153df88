/*
 * Checks the tween arithmetic by feeding fixed inputs to the overloads for floats, vectors and
 * colours and comparing the results with worked values. The last argument changes meaning with the
 * type: for Lerp and InOutBack it is a fraction of the way, for MoveTowards the greatest distance
 * to move in this call. Results computed in floating point are compared with a tolerance, while
 * landings on an end point are mostly compared exactly, since a tween that stops just short could
 * not be recognised as finished by equality.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "core/tweening/TweenExt.h"

namespace {

using Tweening::NotImplementedError;
using Tweening::TweenExt;
using Tweening::TweenType;

struct FloatCase {
    TweenType type;
    float from, to, time, expected;
};

TEST(TweenExt, FloatStepsAndInterpolation) {
    const FloatCase cases[] = {
        {TweenType::Lerp, 0, 10, 0.3f, 3},
        {TweenType::Lerp, 0, 10, -0.5f, 0},   // below 0 stays at the start
        {TweenType::Lerp, 0, 10, 1.5f, 10},   // above 1 stays at the end
        {TweenType::Lerp, 4, -2, 0.5f, 1},
        {TweenType::MoveTowards, 0, 10, 3, 3},
        {TweenType::MoveTowards, 10, 0, 3, 7},
        {TweenType::MoveTowards, 0, 0.3f, 20, 0.3f},  // a step past the target lands on it
        {TweenType::MoveTowards, 0, 10, -2, -2},      // a negative step moves away
        {TweenType::MoveTowards, 5, 5, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " " << c.from << "->" << c.to
                                        << " at " << c.time);
        const float got = TweenExt::DoOperation(c.type, c.from, c.to, c.time);
        EXPECT_FLOAT_EQ(got, c.expected);
    }
    // Landing on the target is exact, not just close.
    EXPECT_EQ(TweenExt::DoOperation(TweenType::MoveTowards, 0.1f, 0.7f, 0.6000001f), 0.7f);
}

TEST(TweenExt, BackEasingOvershootsBothWaysAndSettles) {
    // The curve is symmetric about its middle: results at t and 1 - t add up to 10, as in
    // -0.9968184 + 10.9968184 for 0.25 and 0.75. A changed row therefore needs its mirror changed
    // too.
    struct Case {
        float t, expected;
    } cases[] = {
        {0.0f, 0.0f},      {0.1f, -0.3751855f}, {0.25f, -0.9968184f}, {0.5f, 5.0f},   {0.75f, 10.9968184f},
        {0.9f, 10.3751855f}, {1.0f, 10.0f},      {2.0f, 10.0f},        // clamped above
        {-0.25f, -5.4904551f},                                            // not clamped below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t);
        EXPECT_NEAR(TweenExt::BackEaseInOut(0, 10, c.t), c.expected, 1e-5f);
    }
    // Going down, the early swing lies above the start.
    EXPECT_NEAR(TweenExt::BackEaseInOut(4, -2, 0.25f), 4.5980910f, 1e-5f);

    // The vector forms ease each component on its own.
    const glm::vec3 v = TweenExt::DoOperation(TweenType::InOutBack, glm::vec3(0, 4, 10), glm::vec3(10, -2, 10), 0.25f);
    EXPECT_NEAR(v.x, -0.9968184f, 1e-5f);
    EXPECT_NEAR(v.y, 4.5980910f, 1e-5f);
    // Start and end are both 10 on this axis, so there is no range to overshoot and the value
    // stays put.
    EXPECT_FLOAT_EQ(v.z, 10.0f);
    const glm::vec2 w = TweenExt::EaseInOut(glm::vec2(2, 2), glm::vec2(4, 0), 0.5f);
    EXPECT_FLOAT_EQ(w.x, 3.0f);
    EXPECT_FLOAT_EQ(w.y, 1.0f);
}

TEST(TweenExt, VectorStepMovesAlongTheLineAndLandsOnTheEnd) {
    // The offset (3, 4, 0) has length 5, so a step of 1 covers a fifth of it and gives (0.6, 0.8,
    // 0). The step is measured along the line, not applied to each axis.
    const glm::vec3 a(0, 0, 0), b(3, 4, 0);
    struct Case {
        float step;
        glm::vec3 expected;
    } cases[] = {
        {1.0f, {0.6f, 0.8f, 0.0f}},
        {5.0f, b},  // exactly the distance
        {6.0f, b},
        {-1.0f, {-0.6f, -0.8f, 0.0f}},  // away from the end
        {0.0f, a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        const glm::vec3 got = TweenExt::DoOperation(TweenType::MoveTowards, a, b, c.step);
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-6f);
    }
    // Start on the end: the end, whatever the step (no division by a zero length).
    EXPECT_EQ(TweenExt::DoOperation(TweenType::MoveTowards, b, b, -3.0f), b);
    const glm::vec2 p = TweenExt::DoOperation(TweenType::MoveTowards, glm::vec2(1, 1), glm::vec2(1, 3), 0.5f);
    EXPECT_FLOAT_EQ(p.y, 1.5f);
    // A fraction of 7 is held at 1, and the end must then come back exactly.
    EXPECT_EQ(TweenExt::DoOperation(TweenType::Lerp, glm::vec2(0, 0), glm::vec2(2, 4), 7.0f), glm::vec2(2, 4));
}

TEST(TweenExt, ColoursStepAndInterpolatePerChannel) {
    // The four channels cover the distinct cases: red rises, green falls, blue is already there
    // and alpha is only 0.1 away.
    const glm::vec4 from(0, 1, 0.5f, 1), to(1, 0, 0.5f, 0.9f);
    const glm::vec4 step = TweenExt::DoOperation(TweenType::MoveTowards, from, to, 0.25f);
    // Each channel moves by the full 0.25. Treating the colour as one vector of length 1.418 would
    // move red by only about 0.176.
    EXPECT_FLOAT_EQ(step.r, 0.25f);
    EXPECT_FLOAT_EQ(step.g, 0.75f);
    EXPECT_FLOAT_EQ(step.b, 0.5f);
    EXPECT_FLOAT_EQ(step.a, 0.9f);  // within reach: lands on the channel's target
    EXPECT_EQ(TweenExt::DoOperation(TweenType::Lerp, from, to, -1.0f), from);
    const glm::vec4 half = TweenExt::DoOperation(TweenType::Lerp, from, to, 0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.95f);
}

TEST(TweenExt, KindsWithoutAStepFail) {
    const TweenType unknown = static_cast<TweenType>(2);
    // InOutBack throws for floats and colours but works for two- and three-component vectors, so
    // the overloads do not support the same set of types.
    EXPECT_THROW(TweenExt::DoOperation(TweenType::InOutBack, 0.0f, 1.0f, 0.5f), NotImplementedError);
    EXPECT_THROW(TweenExt::DoOperation(TweenType::InOutBack, glm::vec4(0), glm::vec4(1), 0.5f), NotImplementedError);
    // A value outside the handled types must throw in each of the four overloads, instead of
    // quietly returning a position.
    EXPECT_THROW(TweenExt::DoOperation(unknown, 0.0f, 1.0f, 0.5f), NotImplementedError);
    EXPECT_THROW(TweenExt::DoOperation(unknown, glm::vec4(0), glm::vec4(1), 0.5f), NotImplementedError);
    EXPECT_THROW(TweenExt::DoOperation(unknown, glm::vec3(0), glm::vec3(1), 0.5f), NotImplementedError);
    EXPECT_THROW(TweenExt::DoOperation(unknown, glm::vec2(0), glm::vec2(1), 0.5f), NotImplementedError);
    EXPECT_NO_THROW(TweenExt::DoOperation(TweenType::InOutBack, glm::vec2(0), glm::vec2(1), 0.5f));
}

TEST(TweenExt, SmallHelpers) {
    // Only the negative component is raised to zero; the others pass through unchanged.
    EXPECT_EQ(TweenExt::ClampToPositive(glm::vec3(-1, 0, 2)), glm::vec3(0, 0, 2));
    EXPECT_TRUE(TweenExt::IsTowardsType(TweenType::MoveTowards));
    EXPECT_FALSE(TweenExt::IsTowardsType(TweenType::Lerp));
    EXPECT_FALSE(TweenExt::IsTowardsType(TweenType::InOutBack));
    // Content stores the tween type as a plain number, as _tweenType does in scene JSON, so
    // renumbering the enum would change what existing data means.
    EXPECT_EQ(static_cast<int>(TweenType::InOutBack), 5);
}

}  // namespace
