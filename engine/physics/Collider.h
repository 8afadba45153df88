#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

class Mesh;
class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderEntry;
class WorldImpl;
}  // namespace detail

// The geometry a collider stands for, in its object's local space before
// scale. The world builds the Bullet shape from it (with scale, a sphere
// takes the largest axis and a capsule's radius the larger of its two cross
// axes, so a scaled shape still encloses its object).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 size{1.0f};   // box
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule, end to end
    int axis = 1;           // capsule: 0 = X, 1 = Y, 2 = Z
    const Mesh* mesh = nullptr;
    bool convex = false;    // mesh: convex hull of the points (always so on a rigid body)
    bool upright = false;   // ignores the object's rotation (the character mover)
};

// Base of the colliders. A collider enters the physics world of the current
// engine when it becomes enabled and active, and leaves it when disabled,
// deactivated or destroyed. It belongs to the nearest enabled Rigidbody on its
// object or an ancestor (a solid collider becomes part of that body's
// compound; a trigger moves with it); without one it is static, and code may
// still move it through its Transform (synced before every step and query).
//
// A trigger reports OnTriggerEnter/Stay/Exit and has no contact response.
// Which pairs are reported: a solid pair needs a dynamic
// body on one side, a pair with a trigger needs a body (dynamic or kinematic)
// or a character mover on one side; two static colliders never interact.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape's centre in the object's local space (scaled).
    glm::vec3 Center() const { return center_; }
    void SetCenter(const glm::vec3& c);

    // World-space box around the collider at its Transform's current pose;
    // valid whether or not the collider is in the world (also during Awake).
    Bounds bounds() const;
    Bounds GetBounds() const { return bounds(); }

    // The body this collider belongs to while it is in the world, else none.
    Rigidbody* AttachedRigidbody() const;
    bool IsInWorld() const;
    // Creation order of colliders; orders physics events deterministically.
    uint64_t Serial() const { return serial_; }

    virtual ColliderShape Shape() const = 0;

    static bool RegisterBase();

protected:
    Collider();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call it after a change of their shape's parameters.
    void ShapeChanged();

private:
    friend class detail::WorldImpl;
    friend class PhysicsWorld;
    friend class CharacterMover;

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    uint64_t serial_;
    std::unique_ptr<detail::ColliderEntry> entry_;  // kept across disable/enable
};

// A box of the given size (local units, before scale) around Center().
class BoxCollider final : public Collider {
public:
    glm::vec3 Size() const { return size_; }
    void SetSize(const glm::vec3& s) { size_ = s; ShapeChanged(); }
    ColliderShape Shape() const override;
    static bool RegisterType();

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    ColliderShape Shape() const override;
    static bool RegisterType();

private:
    float radius_ = 0.5f;
};

// A capsule along one local axis; height is end to end, at least 2 × radius.
class CapsuleCollider final : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    float Height() const { return height_; }
    void SetHeight(float h) { height_ = h; ShapeChanged(); }
    int Direction() const { return direction_; }  // 0 = X, 1 = Y, 2 = Z
    void SetDirection(int axis) { direction_ = axis < 0 ? 0 : (axis > 2 ? 2 : axis); ShapeChanged(); }
    ColliderShape Shape() const override;
    static bool RegisterType();

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// The shape of a Mesh asset: its triangles when static and not convex, else
// the convex hull of its points (on a rigid body it is always the hull). A
// collider without a mesh takes no part in physics.
class MeshCollider final : public Collider {
public:
    const Mesh* GetMesh() const { return mesh_; }
    void SetMesh(Mesh* m) { mesh_ = m; ShapeChanged(); }
    bool Convex() const { return convex_; }
    void SetConvex(bool c) { convex_ = c; ShapeChanged(); }
    ColliderShape Shape() const override;
    static bool RegisterType();

private:
    Mesh* mesh_ = nullptr;
    bool convex_ = false;
};

}  // namespace engine
