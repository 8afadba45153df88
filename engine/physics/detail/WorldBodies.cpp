/*
 * Manages the life of rigid bodies in the physics world: creating the Bullet objects, entering and
 * leaving the world, and carrying property changes over to Bullet. A body's shape is a compound
 * whose children are its colliders, with a small placeholder sphere standing in while it has none.
 * Adding a body marks it dirty and its colliders pending, and RebuildCompound later fills the
 * compound from the children list. Mass, flags and factors are applied by three helpers shared by
 * entry and later changes; mass goes first because Bullet derives the gravity force from it.
 */
#include "engine/physics/detail/WorldImpl.h"

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletCallLog.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/EntryUtil.h"
#include "engine/scene/SceneObject.h"

namespace engine::detail {

// Creates the entry and its Bullet objects once, without adding them to a world. Later calls
// return at once, so AddBody can call it unconditionally.
void WorldImpl::PrepareBody(Rigidbody& rb) {
    if (rb.entry_) return;
    auto b = std::make_unique<BodyEntry>(rb);
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    b->placeholder = std::make_unique<btSphereShape>(0.01f);
    // Mass and inertia are provisional here; UpdateMassProps sets the real values when the body
    // enters a world.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    // The user pointer is a void pointer and loses its type, so the entry is converted to its
    // WorldObject base first.
    b->body->setUserPointer(static_cast<WorldObject*>(b.get()));
    // Room for a few pieces and triggers, so that attaching them grows nothing.
    b->children.reserve(8);
    b->triggers.reserve(4);
    rb.entry_ = std::move(b);
    KeepEntryRoom();
}

// Does nothing if the body is already in a world. Otherwise it resets what an earlier stay left
// behind, loads pose and velocity, and enters the body with only the placeholder as shape.
void WorldImpl::AddBody(Rigidbody& rb) {
    PrepareBody(rb);
    BodyEntry& b = *rb.entry_;
    if (b.world) return;
    b.world = this;
    b.kind = EntryKind::Body;
    b.ownerBody = &b;
    b.hasBody = true;
    b.layer = rb.GetSceneObject().Layer();
    b.children.clear();
    b.triggers.clear();
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    b.hasPlaceholder = true;

    Transform& t = rb.GetTransform();
    const btTransform pose = ToBt(t.Position(), t.Rotation());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.stamp = t.ChangeStamp();
    b.body->setDamping(0, 0);
    b.body->clearForces();
    UpdateMassProps(b);
    // Needed before insertion because Bullet reads the kinematic and gravity flags while adding.
    // It is repeated afterwards because the awake listing needs a broadphase handle, which exists
    // only then.
    ApplyBodyFlags(b);
    world_->addRigidBody(b.body.get(), kAllGroups, kAllGroups);
    ApplyBodyFlags(b);
    ApplyFactors(b);
    if (rb.IsKinematic()) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Multiplying by the factor keeps frozen axes at rest: (3,2,0) with Y frozen enters as
        // (3,0,0). ApplyFactors must therefore have run.
        b.body->setLinearVelocity(ToBt(rb.velocity_) * b.body->getLinearFactor());
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * b.body->getAngularFactor());
    }
    b.body->setInterpolationLinearVelocity(b.body->getLinearVelocity());
    // Read before the push, so it is the index the body is about to get.
    b.liveIndex = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);
    b.moved = false;
    t.AddWatcher(b);
    ObjectEntered(*b.body);

    // Colliders below now belong to this body unless a nearer one claims them.
    scratchColliders_.clear();
    rb.GetSceneObject().GetComponentsInChildren(scratchColliders_);
    for (Collider* c : scratchColliders_)
        if (c->entry_ && c->entry_->world == this) MarkPending(*c->entry_);
    b.childrenDirty = true;
    dirtyBodies_.push_back(&b);
}

// Takes the body out but keeps its entry for a later AddBody. Colliders are released and marked
// pending, and the body is dropped from the lists that point to it.
void WorldImpl::RemoveBody(Rigidbody& rb) {
    BodyEntry* bp = rb.entry_.get();
    if (!bp || bp->world != this) return;
    BodyEntry& b = *bp;
    // Saved so that AddBody can restore the motion; a kinematic body stores zero.
    rb.velocity_ = rb.IsKinematic() ? glm::vec3(0.0f) : ToGlm(b.body->getLinearVelocity());
    rb.angularVelocity_ = rb.IsKinematic() ? glm::vec3(0.0f) : ToGlm(b.body->getAngularVelocity());
    for (ColliderEntry* ce : b.children) {
        ce->body = nullptr;
        // Inert entries are skipped by queries and sweeps until pending processing deals with
        // them.
        ce->kind = EntryKind::Inert;
        ce->childIndex = -1;
        MarkPending(*ce);
    }
    for (ColliderEntry* ce : b.triggers) {
        ce->body = nullptr;
        MarkPending(*ce);
    }
    b.children.clear();
    b.triggers.clear();
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    // The compound holds raw pointers to the colliders' shapes, so those are removed and only the
    // body's own placeholder remains.
    b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    b.hasPlaceholder = true;
    ObjectLeaving(*b.body);
    world_->removeRigidBody(b.body.get());
    SwapRemove(bodies_, b);
    EraseValue(dirtyBodies_, &b);
    if (b.moved) {
        EraseValue(movedBodies_, &b);
        b.moved = false;
    }
    if (Transform* t = b.Watched()) t->RemoveWatcher(b);
    b.childrenDirty = false;
    b.world = nullptr;
}

void WorldImpl::UpdateMassProps(BodyEntry& b) {
    const bool kinematic = b.rb->IsKinematic();
    // Bullet treats zero mass as immovable. That suits kinematic bodies, while dynamic ones are
    // held at 1e-6 or above.
    const btScalar mass = kinematic ? 0.0f : std::max(b.rb->Mass(), 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        // The tiny sphere would yield almost no inertia, so a fixed share of the mass is used:
        // mass 2 gives 0.2 per axis.
        if (b.hasPlaceholder) inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else b.compound->calculateLocalInertia(mass, inertia);
    }
    b.body->setMassProps(mass, inertia);
    b.body->updateInertiaTensor();
}

void WorldImpl::ApplyBodyFlags(BodyEntry& b) {
    btRigidBody& body = *b.body;
    const bool kinematic = b.rb->IsKinematic();
    int f = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) f |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(f);
    if (kinematic || !b.rb->UseGravity()) {
        // Without this flag Bullet would put the world's gravity back when the body is added or
        // the world's gravity is set.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    } else {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    }
    body.forceActivationState(DISABLE_DEACTIVATION);
    b.dynamic = !kinematic;
    b.asleep = false;
    if (b.world == this && body.getBroadphaseHandle()) ListAwake(body, b);
    for (ColliderEntry* c : b.children) c->dynamic = b.dynamic;
}

// Turns the freeze bits into per-axis factors of 0 or 1. Factors only scale later changes, so
// existing velocity on a frozen axis is cleared here as well.
void WorldImpl::ApplyFactors(BodyEntry& b) {
    const uint32_t c = b.rb->Constraints();
    const btVector3 lin((c & kFreezePositionX) ? 0.0f : 1.0f, (c & kFreezePositionY) ? 0.0f : 1.0f,
                        (c & kFreezePositionZ) ? 0.0f : 1.0f);
    const btVector3 ang((c & kFreezeRotationX) ? 0.0f : 1.0f, (c & kFreezeRotationY) ? 0.0f : 1.0f,
                        (c & kFreezeRotationZ) ? 0.0f : 1.0f);
    b.body->setLinearFactor(lin);
    b.body->setAngularFactor(ang);
    if (!b.rb->IsKinematic()) {
        b.body->setLinearVelocity(b.body->getLinearVelocity() * lin);
        b.body->setAngularVelocity(b.body->getAngularVelocity() * ang);
    }
}

// Removes and re-adds the body, because Bullet sorts bodies into static and non-static handling on
// insertion. Motion and forces are cleared, so the body starts from rest in its new mode.
void WorldImpl::BodyKinematicChanged(Rigidbody& rb) {
    BodyEntry* b = rb.entry_.get();
    if (!b || b->world != this) return;
    ObjectLeaving(*b->body);
    world_->removeRigidBody(b->body.get());
    UpdateMassProps(*b);
    ApplyBodyFlags(*b);
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->clearForces();
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    world_->addRigidBody(b->body.get(), kAllGroups, kAllGroups);
    ApplyBodyFlags(*b);
    ApplyFactors(*b);
    ObjectEntered(*b->body);
}

// A body outside this world is left alone, since AddBody reads the current mass on entry.
void WorldImpl::BodyMassChanged(Rigidbody& rb) {
    BodyEntry* b = rb.entry_.get();
    if (b && b->world == this) UpdateMassProps(*b);
}

void WorldImpl::BodyGravityChanged(Rigidbody& rb) {
    BodyEntry* b = rb.entry_.get();
    if (b && b->world == this) ApplyBodyFlags(*b);
}

void WorldImpl::BodyConstraintsChanged(Rigidbody& rb) {
    BodyEntry* b = rb.entry_.get();
    if (b && b->world == this) ApplyFactors(*b);
}

// Rebuilds the compound so that child i is children[i]. Queries rely on this match to turn a
// reported child index into a collider.
void WorldImpl::RebuildCompound(BodyEntry& b) {
    btCompoundShape& cs = *b.compound;
    while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
    const btTransform inv = b.body->getWorldTransform().inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderEntry& ce = *b.children[i];
        // Pose relative to the body: without rotation, a collider at x 7 on a body at x 5 gets
        // local x 2.
        const btTransform local = inv * ColliderPose(ce);
        cs.addChildShape(local, ce.shape.get());
        ce.childIndex = static_cast<int>(i);
        ce.localInBody = local;
        ce.stamp = ce.collider->GetTransform().ChangeStamp();
    }
    b.hasPlaceholder = b.children.empty();
    if (b.hasPlaceholder) cs.addChildShape(btTransform::getIdentity(), b.placeholder.get());
    // Removing by index leaves the old bounds and adding only grows them, so they are recomputed
    // to let the box shrink.
    cs.recalculateLocalAabb();
    // Must follow the refill, since inertia depends on the final children and on hasPlaceholder.
    UpdateMassProps(b);
    RefreshPairs(b.body.get());
    b.childrenDirty = false;
    ObjectReshaped(*b.body);
}

}  // namespace engine::detail
