/*
 * Implements the 3D colliders: it describes each shape's parameters as a ColliderShape, passes
 * changes on to the physics world and computes world-space bounds. Awake and OnEnable reach the
 * current engine's WorldImpl, while later calls go through entry_, which holds the world the
 * collider is in. A shape or trigger change stores the new value first; without an entry it ends
 * there, with a world it calls ColliderChanged, and otherwise it sets shapeDirty. bounds() reads
 * only Shape() and the Transform, so it needs no entry.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
uint64_t g_colliderSerial = 0;
}

bool Collider::RegisterBase() {
    // Fields are bound as member pointers, so a value written through them does not pass the
    // setters or notify the world.
    return TypeRegistry::Component<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger_)
        .Field("center", &Collider::center_);
}

LR_REGISTER_TYPE(Collider::RegisterBase());
LR_REGISTER_TYPE(BoxCollider::RegisterType());
LR_REGISTER_TYPE(SphereCollider::RegisterType());
LR_REGISTER_TYPE(CapsuleCollider::RegisterType());
LR_REGISTER_TYPE(MeshCollider::RegisterType());

Collider::Collider() : serial_(++g_colliderSerial) {}

Collider::~Collider() {
    // entry_ is freed only after this body has run, so it still exists during RemoveCollider.
    if (entry_ && entry_->world) entry_->world->RemoveCollider(*this);
}

void Collider::Awake() { Engine::Current().Physics().Impl().PrepareCollider(*this); }

void Collider::OnEnable() { Engine::Current().Physics().Impl().AddCollider(*this); }

void Collider::OnDisable() {
    if (entry_ && entry_->world) entry_->world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (!entry_) return;
    if (entry_->world) entry_->world->ColliderChanged(*this, false);
    else entry_->shapeDirty = true;
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (!entry_) return;
    // Passes true where ShapeChanged passes false, so the world can tell a trigger switch from a
    // change of shape.
    if (entry_->world) entry_->world->ColliderChanged(*this, true);
    else entry_->shapeDirty = true;
}

void Collider::SetCenter(const glm::vec3& c) {
    center_ = c;
    if (!entry_) return;
    // The centre is handled as part of the pose, not of the shape, so ColliderChanged is not
    // called.
    entry_->stamp = 0;  // forces a pose sync
    entry_->TransformChanged();
}

bool Collider::IsInWorld() const { return entry_ && entry_->world; }

Rigidbody* Collider::AttachedRigidbody() const {
    return entry_ && entry_->world ? entry_->world->AttachedBody(*this) : nullptr;
}

Bounds Collider::bounds() const {
    const ColliderShape s = Shape();
    const Transform& t = GetTransform();
    const glm::vec3 scale = glm::abs(t.LossyScale());
    const glm::vec3 c = t.TransformPoint(center_);
    const glm::mat3 r = s.upright ? glm::mat3(1.0f) : glm::mat3_cast(t.Rotation());
    // With absolute values, absR times the half extents gives the extents of the rotated box along
    // the world axes. Half extents (2, 1, 1) turned 90 degrees about Z become (1, 2, 1).
    glm::mat3 absR;
    for (int i = 0; i < 3; ++i) absR[i] = glm::abs(r[i]);
    switch (s.kind) {
    case ColliderShape::Kind::Box: return Bounds(c, 2.0f * (absR * (glm::abs(s.size) * scale * 0.5f)));
    case ColliderShape::Kind::Sphere: {
        // Radius 0.5 with scale (1, 2, 3) gives 1.5, so the box is 3 wide on each axis.
        const float rad = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
        return Bounds(c, glm::vec3(2.0f * rad));
    }
    case ColliderShape::Kind::Capsule: {
        // SetDirection clamps too, but the registered field writes direction_ directly, and axis
        // is used as an index below.
        const int axis = std::clamp(s.axis, 0, 2);
        const float radiusScale =
            s.upright ? std::max(scale.x, scale.z) : std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float heightScale = s.upright ? scale.y : scale[axis];
        const float rad = std::fabs(s.radius) * radiusScale;
        // The segment is what remains of the half height after the cap. On axis Y, radius 0.5,
        // height 2 and scale (1, 3, 2) give rad 1 and a half segment of 3 - 1 = 2. A height below
        // the diameter gives 0, which leaves a sphere.
        const float halfSegment = std::max(0.0f, std::fabs(s.height) * heightScale * 0.5f - rad);
        return Bounds(c, 2.0f * (glm::abs(r[axis]) * halfSegment + glm::vec3(rad)));
    }
    case ColliderShape::Kind::Mesh: {
        if (!s.mesh || s.mesh->vertices.empty()) return Bounds(c, glm::vec3(0.0f));
        const glm::vec3 mn = s.mesh->BoundsMin() * scale, mx = s.mesh->BoundsMax() * scale;
        // Starts from the corner mn, which is i = 0; the loop adds the other seven.
        Bounds b(c + r * mn, glm::vec3(0.0f));
        for (int i = 1; i < 8; ++i) {
            // Each bit of i picks max or min on one axis: i = 5 is (mx.x, mn.y, mx.z).
            const glm::vec3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
            b.Encapsulate(c + r * corner);
        }
        return b;
    }
    }
    return Bounds(c, glm::vec3(0.0f));
}

// ---- the shapes -------------------------------------------------------------

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
}

bool BoxCollider::RegisterType() {
    return TypeRegistry::Component<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size_);
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

bool SphereCollider::RegisterType() {
    return TypeRegistry::Component<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("radius", &SphereCollider::radius_);
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.axis = direction_;
    return s;
}

bool CapsuleCollider::RegisterType() {
    return TypeRegistry::Component<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = mesh_;
    s.convex = convex_;
    return s;
}

bool MeshCollider::RegisterType() {
    return TypeRegistry::Component<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("mesh", &MeshCollider::mesh_)
        .Field("convex", &MeshCollider::convex_);
}

}  // namespace engine
