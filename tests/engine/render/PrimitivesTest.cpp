#include <gtest/gtest.h>

#include "engine/render/Primitives.h"

namespace {

// Back faces are culled, so every triangle of every shape must wind
// counter-clockwise seen from outside: its winding normal points away from
// the shape's middle (flat shapes: up).
TEST(Primitives, EveryTriangleFacesOutwardsAndStaysInTheUnitBox) {
    const char* names[] = {"box", "cylinder", "sphere", "cone", "disc", "ring", "wedge"};
    for (int s = 0; s < static_cast<int>(engine::Shape::Count); ++s) {
        const auto shape = static_cast<engine::Shape>(s);
        const engine::Mesh& m = engine::Primitives::Get(shape);
        ASSERT_TRUE(m.IsValid()) << names[s];
        ASSERT_GT(m.TriangleCount(), 0) << names[s];
        for (const glm::vec3& v : m.vertices) EXPECT_LE(glm::max(glm::max(std::abs(v.x), std::abs(v.y)), std::abs(v.z)), 0.5f + 1e-5f) << names[s];
        const bool flat = shape == engine::Shape::Disc || shape == engine::Shape::Ring;
        const glm::vec3 middle = shape == engine::Shape::Wedge ? glm::vec3(0, -0.2f, -0.2f) : glm::vec3(0.0f);
        int inward = 0;
        for (int t = 0; t < m.TriangleCount(); ++t) {
            const glm::vec3 a = m.vertices[m.indices[3 * t]], b = m.vertices[m.indices[3 * t + 1]],
                            c = m.vertices[m.indices[3 * t + 2]];
            const glm::vec3 n = glm::cross(b - a, c - a);
            const glm::vec3 out = flat ? glm::vec3(0, 1, 0) : (a + b + c) / 3.0f - middle;
            if (glm::dot(n, out) <= 1e-7f) ++inward;  // also catches degenerate triangles
        }
        EXPECT_EQ(inward, 0) << names[s];
    }
}

}  // namespace
