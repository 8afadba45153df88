#include "engine/render/Primitives.h"

#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr int kSides = 12;  // round shapes are twelve-sided: low-poly, smooth enough on a phone

void Quad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Tri(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

glm::vec3 Rim(int i, float y, float r = 0.5f) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kSides;
    return {r * std::cos(a), y, r * std::sin(a)};
}

// Faces wind counter-clockwise seen from outside; the shader shades flat
// from screen-space derivatives, so no normals are stored.
void MakeBox(Mesh& m) {
    const float h = 0.5f;
    Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // -z
    Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
    Quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
    Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // +x
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
    Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // +y
}

void MakeCylinder(Mesh& m, float topRadius) {
    for (int i = 0; i < kSides; ++i) {
        const glm::vec3 b0 = Rim(i, -0.5f), b1 = Rim(i + 1, -0.5f);
        const glm::vec3 t0 = Rim(i, 0.5f, topRadius), t1 = Rim(i + 1, 0.5f, topRadius);
        if (topRadius > 0) {
            Quad(m, b0, t0, t1, b1);
            Tri(m, {0, 0.5f, 0}, t1, t0);
        } else {
            Tri(m, b0, {0, 0.5f, 0}, b1);
        }
        Tri(m, {0, -0.5f, 0}, b0, b1);
    }
}

void MakeSphere(Mesh& m) {
    constexpr int kRings = 6;
    for (int r = 0; r < kRings; ++r) {
        const float a0 = glm::pi<float>() * (static_cast<float>(r) / kRings - 0.5f);
        const float a1 = glm::pi<float>() * (static_cast<float>(r + 1) / kRings - 0.5f);
        const float y0 = 0.5f * std::sin(a0), y1 = 0.5f * std::sin(a1);
        const float r0 = std::cos(a0), r1 = std::cos(a1);
        for (int i = 0; i < kSides; ++i) {
            const glm::vec3 p00 = Rim(i, y0, 0.5f * r0), p01 = Rim(i + 1, y0, 0.5f * r0);
            const glm::vec3 p10 = Rim(i, y1, 0.5f * r1), p11 = Rim(i + 1, y1, 0.5f * r1);
            // The poles close with single triangles (no degenerate halves).
            if (r == 0) Tri(m, p00, p10, p11);
            else if (r == kRings - 1) Tri(m, p00, p10, p01);
            else Quad(m, p00, p10, p11, p01);
        }
    }
}

// A flat disc in xz, facing up, at y 0.
void MakeDisc(Mesh& m) {
    for (int i = 0; i < kSides * 2; ++i) {
        const float a0 = glm::pi<float>() * static_cast<float>(i) / kSides;
        const float a1 = glm::pi<float>() * static_cast<float>(i + 1) / kSides;
        Tri(m, {0, 0, 0}, {0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)}, {0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)});
    }
}

// A flat ring in xz (inner radius 0.4 of the outer), at y 0.
void MakeRing(Mesh& m) {
    for (int i = 0; i < kSides * 2; ++i) {
        const float a0 = glm::pi<float>() * static_cast<float>(i) / kSides;
        const float a1 = glm::pi<float>() * static_cast<float>(i + 1) / kSides;
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        Quad(m, 0.4f * d0, 0.4f * d1, 0.5f * d1, 0.5f * d0);
    }
}

// A ramp: full height at -z, down to the floor at +z (a slanted bonnet or windscreen).
void MakeWedge(Mesh& m) {
    const float h = 0.5f;
    Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // back
    Quad(m, {-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, -h});    // slope
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
    Tri(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, -h});
    Tri(m, {h, -h, -h}, {h, h, -h}, {h, -h, h});
}

struct Shapes {
    std::array<Mesh, static_cast<int>(Shape::Count)> all;
    Shapes() {
        MakeBox(all[static_cast<int>(Shape::Box)]);
        MakeCylinder(all[static_cast<int>(Shape::Cylinder)], 0.5f);
        MakeSphere(all[static_cast<int>(Shape::Sphere)]);
        MakeCylinder(all[static_cast<int>(Shape::Cone)], 0.0f);
        MakeDisc(all[static_cast<int>(Shape::Disc)]);
        MakeRing(all[static_cast<int>(Shape::Ring)]);
        MakeWedge(all[static_cast<int>(Shape::Wedge)]);
        for (Mesh& m : all) m.RecalculateBounds();
    }
};

}  // namespace

const Mesh& Primitives::Get(Shape shape) {
    // Never destroyed: meshes hold handle slots, and the handle table may be
    // gone by the time statics are torn down.
    static const Shapes* shapes = new Shapes;
    return shapes->all[static_cast<int>(shape)];
}

}  // namespace engine
