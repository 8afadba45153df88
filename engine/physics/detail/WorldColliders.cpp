/*
 * Puts colliders into and out of the Bullet world and builds their shapes. AddCollider only
 * registers an entry and queues it; ProcessPending later runs Detach and then Attach on each
 * queued entry. Attach chooses the entry's kind, rebuilds a stale shape and either leaves it to a
 * body's compound or adds a collision object of its own. PrepareCollider can do the shape and
 * object work before the entry joins a world, and Attach reuses the result if it still fits.
 */
#include "engine/physics/detail/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletCallLog.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/EntryUtil.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

namespace engine::detail {

void WorldImpl::PrepareCollider(Collider& c) {
    if (!c.entry_) c.entry_ = std::make_unique<ColliderEntry>(c);
    ColliderEntry& e = *c.entry_;
    if (e.world) return;
    const ColliderShape s = c.Shape();
    if (s.kind == ColliderShape::Kind::Mesh && (!s.mesh || s.mesh->vertices.size() < 3 || !s.mesh->IsValid())) return;
    // A solid collider under a rigid body becomes part of its compound (a
    // convex piece, no object of its own); Attach rebuilds if that changed.
    bool partOfBody = false;
    // Counts even a Rigidbody that has not joined the world, which FindBody would pass over. If
    // the guess turns out wrong, Attach notices the builtConvex mismatch on a mesh and creates the
    // missing object.
    if (!c.IsTrigger() && !dynamic_cast<CharacterMover*>(&c))
        for (const Transform* t = &c.GetTransform(); t && !partOfBody; t = t->Parent())
            partOfBody = t->GetSceneObject().GetComponent<Rigidbody>() != nullptr;
    if (e.shapeDirty || !e.shape) BuildShape(e, s, glm::abs(c.GetTransform().LossyScale()), partOfBody);
    if (!partOfBody && !e.object) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setUserPointer(static_cast<WorldObject*>(&e));
    }
    KeepEntryRoom();
}

void WorldImpl::AddCollider(Collider& c) {
    if (!c.entry_) c.entry_ = std::make_unique<ColliderEntry>(c);
    ColliderEntry& e = *c.entry_;
    if (e.world) return;
    e.world = this;
    e.kind = EntryKind::Inert;
    e.body = nullptr;
    e.ignoreCount = 0;
    e.moved = false;
    // The entry's slot in colliders_. Sync sorts moved entries by it, so they are handled in a
    // fixed order and not in the order their transforms changed.
    e.liveIndex = static_cast<int>(colliders_.size());
    colliders_.push_back(&e);
    c.GetTransform().AddWatcher(e);
    MarkPending(e);
}

void WorldImpl::RemoveCollider(Collider& c) {
    ColliderEntry* ep = c.entry_.get();
    if (!ep || ep->world != this) return;
    ColliderEntry& e = *ep;
    // Must come first: it uses the kind and body set by Attach to find which lists and Bullet
    // containers still point at this entry.
    Detach(e);
    if (e.pending) {
        EraseValue(pending_, &e);
        e.pending = false;
    }
    SwapRemove(colliders_, e);
    // movedColliders_ holds raw pointers that Sync dereferences, so the entry may not stay listed
    // after it leaves.
    if (e.moved) {
        EraseValue(movedColliders_, &e);
        e.moved = false;
    }
    if (Transform* t = e.Watched()) t->RemoveWatcher(e);
    ForgetIgnores(e);
    PurgePairs(c);
    e.world = nullptr;
}

void WorldImpl::ColliderChanged(Collider& c, bool triggerChanged) {
    ColliderEntry* e = c.entry_.get();
    if (!e) return;
    // Set even outside a world, so that a shape made early by PrepareCollider is not reused after
    // the change.
    e->shapeDirty = true;
    if (e->world != this) return;
    if (triggerChanged) PurgePairs(c);
    MarkPending(*e);
}

void WorldImpl::MarkPending(ColliderEntry& e) {
    // The flag keeps an entry in pending_ at most once, however many changes arrive before
    // ProcessPending clears it.
    if (e.pending) return;
    e.pending = true;
    pending_.push_back(&e);
}

// The nearest body up the hierarchy wins, starting at the collider's own object. A Rigidbody not
// registered in this world is skipped and the search goes on above it.
BodyEntry* WorldImpl::FindBody(const Collider& c) const {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        const Rigidbody* rb = t->GetSceneObject().GetComponent<Rigidbody>();
        if (rb && rb->entry_ && rb->entry_->world == this) return rb->entry_.get();
    }
    return nullptr;
}

Rigidbody* WorldImpl::AttachedBody(const Collider& c) {
    ColliderEntry* e = c.entry_.get();
    if (!e || e->world != this) return nullptr;
    // Until the queue is processed, e->body may be null or name the former parent's body.
    if (e->pending) ProcessPending();
    return e->body ? e->body->rb : nullptr;
}

btTransform WorldImpl::ColliderPose(const ColliderEntry& e) const {
    const Collider& c = *e.collider;
    const Transform& t = c.GetTransform();
    const glm::vec3 p = t.TransformPoint(c.Center());
    const glm::quat q = e.upright ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : t.Rotation();
    return ToBt(p, q);
}

// Expects a non-negative scale (callers pass glm::abs) and an entry that is out of Bullet, because
// the old shape is freed here.
void WorldImpl::BuildShape(ColliderEntry& e, const ColliderShape& s, const glm::vec3& scale, bool forceConvex) {
    // Freed from user to used: a triangle shape points at meshData, which points at meshIndices.
    e.shape.reset();
    e.meshData.reset();
    e.meshIndices.clear();
    e.builtConvex = false;
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        // Bullet takes half extents: size 2 at scale 3 gives 3. The floor keeps a flat box from
        // having a zero extent.
        e.shape = std::make_unique<btBoxShape>(ToBt(glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(1e-4f))));
        break;
    case ColliderShape::Kind::Sphere: {
        const float r = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
        e.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
        break;
    }
    case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(s.axis, 0, 2);
        float radiusScale, heightScale;
        if (s.upright) {
            radiusScale = std::max(scale.x, scale.z);
            heightScale = scale.y;
        } else {
            // Picks the two axes across the capsule: axis 2 gives scale[0] and scale[1].
            radiusScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            heightScale = scale[axis];
        }
        const float r = std::max(std::fabs(s.radius) * radiusScale, 1e-4f);
        // Bullet's capsule height runs between the cap centres, so both radii come off: height 2
        // with radius 0.5 leaves 1, and height 0.8 leaves 0, a sphere.
        const float segment = std::max(0.0f, std::fabs(s.height) * heightScale - 2.0f * r);
        if (axis == 0) e.shape = std::make_unique<btCapsuleShapeX>(r, segment);
        else if (axis == 2) e.shape = std::make_unique<btCapsuleShapeZ>(r, segment);
        else e.shape = std::make_unique<btCapsuleShape>(r, segment);
        break;
    }
    case ColliderShape::Kind::Mesh: {
        const Mesh& mesh = *s.mesh;
        // Bullet's triangle mesh shape is meant for static geometry, so a mesh on a body has to
        // become a hull.
        if (forceConvex || s.convex || mesh.indices.empty()) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update, which recalcLocalAabb then does once for
            // all points.
            for (const glm::vec3& v : mesh.vertices) hull->addPoint(ToBt(v * scale), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.005f);
            e.shape = std::move(hull);
            e.builtConvex = true;
        } else {
            e.meshIndices.assign(mesh.indices.begin(), mesh.indices.end());
            // Bullet keeps these pointers and copies nothing. The indices are the entry's own, but
            // the vertices are the mesh's, so they must not be freed or reallocated while the
            // shape lives.
            e.meshData = std::make_unique<btTriangleIndexVertexArray>(
                mesh.TriangleCount(), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(mesh.vertices.size()),
                const_cast<btScalar*>(reinterpret_cast<const btScalar*>(mesh.vertices.data())),
                static_cast<int>(sizeof(glm::vec3)));
            auto tri = std::make_unique<btBvhTriangleMeshShape>(e.meshData.get(), true, true);
            if (!SameScale(scale, glm::vec3(1.0f))) tri->setLocalScaling(ToBt(scale));
            e.shape = std::move(tri);
        }
        break;
    }
    }
    e.builtScale = scale;
    e.shapeDirty = false;
}

void WorldImpl::Attach(ColliderEntry& e) {
    Collider& c = *e.collider;
    const ColliderShape s = c.Shape();
    // If the mesh test below returns early, the entry stays Inert and SyncCollider skips it until
    // ColliderChanged queues it again.
    e.kind = EntryKind::Inert;
    if (s.kind == ColliderShape::Kind::Mesh && (!s.mesh || s.mesh->vertices.size() < 3 || !s.mesh->IsValid())) return;

    const bool isMover = dynamic_cast<CharacterMover*>(&c) != nullptr;
    BodyEntry* b = isMover ? nullptr : FindBody(c);
    // A trigger stays a trigger under a body and keeps its own object; only solid colliders become
    // Child.
    const EntryKind kind = isMover ? EntryKind::Mover
                                   : (c.IsTrigger() ? EntryKind::Trigger : (b ? EntryKind::Child : EntryKind::Static));
    const bool convex = kind == EntryKind::Child;
    const glm::vec3 scale = glm::abs(c.GetTransform().LossyScale());
    // Example: a non-convex mesh built as Static and then moved under a body has builtConvex false
    // but wants true, so it is rebuilt as a hull.
    const bool wantConvex = s.kind == ColliderShape::Kind::Mesh && (convex || s.convex || s.mesh->indices.empty());
    if (e.shapeDirty || !e.shape || !SameScale(scale, e.builtScale) ||
        (s.kind == ColliderShape::Kind::Mesh && e.builtConvex != wantConvex))
        BuildShape(e, s, scale, convex);

    e.kind = kind;
    e.upright = s.upright;
    e.layer = c.GetSceneObject().Layer();
    e.stamp = c.GetTransform().ChangeStamp();
    e.hasBody = false;
    e.dynamic = false;
    e.ownerBody = nullptr;

    if (kind == EntryKind::Child) {
        e.body = b;
        e.ownerBody = b;
        e.hasBody = true;
        e.dynamic = !b->rb->IsKinematic();
        b->children.push_back(&e);
        // The shape enters the compound later, when ProcessPending reaches dirtyBodies_; the flag
        // queues the body once for any number of children.
        if (!b->childrenDirty) {
            b->childrenDirty = true;
            dirtyBodies_.push_back(b);
        }
        return;
    }
    if (kind == EntryKind::Trigger && b) {
        e.body = b;
        // PairAllowed rejects pairs with the same ownerBody, so the trigger does not report its
        // own body, while hasBody lets it pair with static colliders.
        e.ownerBody = b;
        e.hasBody = true;
        b->triggers.push_back(&e);
    }
    // A mover has no BodyEntry, yet must count as one for PairAllowed to pair it with a static
    // trigger.
    if (kind == EntryKind::Mover) e.hasBody = true;

    if (!e.object) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setUserPointer(static_cast<WorldObject*>(&e));
    }
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    int flags = 0;
    bool moving = false;
    switch (kind) {
    case EntryKind::Static: flags = btCollisionObject::CF_STATIC_OBJECT; break;
    case EntryKind::Trigger:
        moving = b != nullptr;
        flags = (moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_NO_CONTACT_RESPONSE;
        break;
    case EntryKind::Mover:
        moving = true;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        break;
    default: break;
    }
    o.setCollisionFlags(flags);
    const btTransform pose = ColliderPose(e);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    // Adding can ask the pair filter at once, so shape, pose, layer and kind are set before this.
    // The groups let everything through and leave the choice to PairAllowed.
    world_->addCollisionObject(&o, kAllGroups, kAllGroups);
    // Static things never start a narrow-phase test themselves (their partner
    // is always active), so they sleep and keep out of the per-step box update.
    o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    e.objectInWorld = true;
    ObjectEntered(o);
}

// Keeps the shape and object for the next Attach. On an entry that is not attached it only resets
// fields.
void WorldImpl::Detach(ColliderEntry& e) {
    if (e.objectInWorld) {
        ObjectLeaving(*e.object);
        world_->removeCollisionObject(e.object.get());
        e.objectInWorld = false;
    }
    if (e.body) {
        BodyEntry& b = *e.body;
        if (e.kind == EntryKind::Child) {
            EraseValue(b.children, &e);
            // The compound holds a raw pointer, so it must let go before BuildShape frees the
            // shape. Bullet fills the gap with the last child, and ColliderFor needs compound and
            // children in the same order, hence the rebuild queued below.
            if (e.shape) b.compound->removeChildShape(e.shape.get());
            if (!b.childrenDirty) {
                b.childrenDirty = true;
                dirtyBodies_.push_back(&b);
            }
        } else {
            EraseValue(b.triggers, &e);
        }
        e.body = nullptr;
    }
    e.childIndex = -1;
    e.kind = EntryKind::Inert;
    e.hasBody = false;
    e.dynamic = false;
    e.ownerBody = nullptr;
}

}  // namespace engine::detail
