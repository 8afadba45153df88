// Euler angles turn about Z, then X, then Y (Ry * Rx * Rz): the conversion
// both ways, and every reader of angles (content fields, model parts,
// transforms) agreeing on it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/ReadContext.h"
#include "engine/render/Model.h"
#include "engine/scene/EulerAngles.h"
#include "engine/scene/Transform.h"
#include "support/EngineWorld.h"

namespace {

// Ry * Rx * Rz from single-axis matrices, independent of the quaternion path.
glm::mat3 Reference(const glm::vec3& deg) {
    const glm::mat4 one(1.0f);
    return glm::mat3(glm::rotate(one, glm::radians(deg.y), {0, 1, 0}) * glm::rotate(one, glm::radians(deg.x), {1, 0, 0}) *
                     glm::rotate(one, glm::radians(deg.z), {0, 0, 1}));
}

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

TEST(EulerAngles, TurnAboutZThenXThenY) {
    struct Case {
        const char* what;
        glm::vec3 degrees;
        glm::vec3 image;     // where the rotation takes `of`
        glm::vec3 of;
    };
    const Case cases[] = {
        {"x alone tips forward down", {90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {"y alone turns forward right", {0, 90, 0}, {1, 0, 0}, {0, 0, 1}},
        {"z alone turns right up", {0, 0, 90}, {0, 1, 0}, {1, 0, 0}},
        // Z first (right -> up), then X (up -> forward). Turned the other way
        // round, right would end up.
        {"z before x", {90, 0, 90}, {0, 0, 1}, {1, 0, 0}},
        // X first (right stays right), then Y (right -> back). Turned the
        // other way round, right would end up.
        {"x before y", {90, 90, 0}, {0, 0, -1}, {1, 0, 0}},
        // The view direction depends on x and y only; z rolls about it. The
        // game camera's angles: pitched 38.5 down, turned 16 left.
        {"game camera forward", {38.50001f, 344, 9}, {-0.21572f, -0.62251f, 0.75229f}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::quat q = engine::EulerToQuat(c.degrees);
        EXPECT_TRUE(Near(q * c.of, c.image));
        const glm::mat3 ref = Reference(c.degrees);
        for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
            EXPECT_TRUE(Near(q * axis, ref * axis));
    }
}

TEST(EulerAngles, ReadBackGivesTheSameRotationAndCanonicalAnglesUnchanged) {
    struct Case {
        glm::vec3 degrees;
        bool canonical;  // x in [-90, 90], y and z in [-180, 180] and not at the lock
    };
    const Case cases[] = {
        {{0, 0, 0}, true},          {{38.50001f, -16, 9}, true}, {{-33.2f, 25.9f, -22.5f}, true},
        {{85, 170, -120}, true},    {{-60, -179, 179}, true},    {{38.50001f, 344, 9}, false},
        {{120, 30, 40}, false},     {{90, 30, 0}, false},        {{-90, 10, 25}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees.x << ", " << c.degrees.y << ", " << c.degrees.z);
        const glm::vec3 back = engine::QuatToEuler(engine::EulerToQuat(c.degrees));
        EXPECT_NEAR(std::fabs(glm::dot(engine::EulerToQuat(back), engine::EulerToQuat(c.degrees))), 1.0f, 1e-6f);
        EXPECT_GE(back.x, -90.0f);
        EXPECT_LE(back.x, 90.0f);
        if (c.canonical) {
            EXPECT_TRUE(Near(back, c.degrees, 2e-3f));
        }
    }
}

TEST(EulerAngles, ContentTransformsAndModelPartsReadAnglesAlike) {
    const glm::vec3 deg{90, 0, 90};  // the orders disagree here (see above)
    const glm::quat expected = engine::EulerToQuat(deg);

    engine::AssetDatabase assets{""};
    engine::ReadContext ctx(assets, "rotation.json");
    glm::quat read;
    engine::FieldCodec<glm::quat>::Read(nlohmann::json::array({90, 0, 90}), read, ctx);
    EXPECT_NEAR(std::fabs(glm::dot(read, expected)), 1.0f, 1e-6f) << "a content rotation";

    Tests::EngineWorld w;
    engine::Transform& parent = w.Scene().CreateObject("parent").GetTransform();
    engine::Transform& child = w.Scene().CreateObject("child", &parent).GetTransform();
    parent.SetEulerAngles({0, 90, 0});
    child.SetEulerAngles(deg);
    EXPECT_NEAR(std::fabs(glm::dot(child.Rotation(), expected)), 1.0f, 1e-6f) << "world angles under a turned parent";
    child.SetEulerAngles({30, -40, 20});
    EXPECT_TRUE(Near(child.EulerAngles(), {30, -40, 20})) << "world angles read back under a turned parent";
    child.SetLocalEulerAngles(deg);
    EXPECT_NEAR(std::fabs(glm::dot(child.LocalRotation(), expected)), 1.0f, 1e-6f) << "local angles";

    // A 1 x 2 x 3 box turned so: right goes forward, up goes left, forward
    // goes down, so its bounds are 2 wide, 3 high and 1 long.
    engine::Model model;
    model.parts.resize(1);
    model.parts[0].size = {1, 2, 3};
    model.parts[0].rotation = deg;
    model.OnLoaded();
    EXPECT_TRUE(Near(model.BoundsMax() - model.BoundsMin(), {2, 3, 1}));
}

}  // namespace
