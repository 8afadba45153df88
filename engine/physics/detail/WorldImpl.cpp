#include "engine/physics/detail/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

namespace engine::detail {
namespace {

constexpr int kAllGroups = -1;

template <class T>
void EraseValue(std::vector<T*>& v, const T* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) v.erase(it);
}

// Swap-removes an entry that keeps its own index into the vector.
template <class T>
void SwapRemove(std::vector<T*>& v, T& item) {
    const int i = item.liveIndex;
    if (i < 0 || i >= static_cast<int>(v.size()) || v[static_cast<size_t>(i)] != &item) return;
    T* last = v.back();
    v[static_cast<size_t>(i)] = last;
    last->liveIndex = i;
    v.pop_back();
    item.liveIndex = -1;
}

bool Close(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x < 1e-5f && d.y < 1e-5f && d.z < 1e-5f;
}

// Bullet's solver keeps its working arrays between steps and grows them to
// the most contacts it has seen; they start with room for a busy road, so
// that a new peak during a run does not go to the heap.
struct Solver : btSequentialImpulseConstraintSolver {
    Solver() {
        m_tmpSolverBodyPool.reserve(256);
        m_tmpSolverContactConstraintPool.reserve(512);
        m_tmpSolverContactFrictionConstraintPool.reserve(1024);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(64);
        m_tmpSolverNonContactConstraintPool.reserve(64);
        m_orderTmpConstraintPool.reserve(512);
        m_orderFrictionConstraintPool.reserve(1024);
        m_orderNonContactConstraintPool.reserve(64);
        m_tmpConstraintSizesPool.reserve(64);
    }
};

}  // namespace

ColliderEntry::~ColliderEntry() = default;
BodyEntry::~BodyEntry() = default;

WorldImpl::WorldImpl() {
    // Bullet's default pools (4096 each, ~4 MB) are far more than the game's
    // few hundred pairs; every engine (and test) makes a world.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<Solver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static objects change only when synced, which updates their boxes itself.
    world_->setForceUpdateAllAabbs(false);
    filter_.impl = this;
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    dispatcher_->setNearCallback(&WorldImpl::NearCallback);
    layerMask_.fill(kAllLayers);
    // Room for a whole level's colliders, so objects entering the world during a run never grow the lists.
    colliders_.reserve(2048);
    bodies_.reserve(512);
    pending_.reserve(256);
    dirtyBodies_.reserve(128);
    prevPairs_.reserve(512);
    curPairs_.reserve(512);
    triggerHits_.reserve(512);
    leftEvents_.reserve(256);
    stepEvents_.reserve(512);
    dispatch_.reserve(512);
    ignored_.reserve(64);
}

WorldImpl::~WorldImpl() {
    // Components normally leave before the world goes; take out what is left.
    for (ColliderEntry* e : colliders_) {
        if (e->objectInWorld) world_->removeCollisionObject(e->object.get());
        e->objectInWorld = false;
        e->world = nullptr;
        e->body = nullptr;
        e->pending = false;
        e->liveIndex = -1;
    }
    for (BodyEntry* b : bodies_) {
        world_->removeRigidBody(b->body.get());
        b->world = nullptr;
        b->children.clear();
        b->triggers.clear();
        b->liveIndex = -1;
    }
}

// ---- colliders -----------------------------------------------------------

void WorldImpl::PrepareCollider(Collider& c) {
    if (!c.entry_) c.entry_ = std::make_unique<ColliderEntry>(c);
    ColliderEntry& e = *c.entry_;
    if (e.world) return;
    const ColliderShape s = c.Shape();
    if (s.kind == ColliderShape::Kind::Mesh && (!s.mesh || s.mesh->vertices.size() < 3 || !s.mesh->IsValid())) return;
    // A solid collider under a rigid body becomes part of its compound (a
    // convex piece, no object of its own); Attach rebuilds if that changed.
    bool partOfBody = false;
    if (!c.IsTrigger() && !dynamic_cast<CharacterMover*>(&c))
        for (const Transform* t = &c.GetTransform(); t && !partOfBody; t = t->Parent())
            partOfBody = t->GetSceneObject().GetComponent<Rigidbody>() != nullptr;
    if (e.shapeDirty || !e.shape) BuildShape(e, s, glm::abs(c.GetTransform().LossyScale()), partOfBody);
    if (!partOfBody && !e.object) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setUserPointer(static_cast<WorldObject*>(&e));
    }
}

void WorldImpl::AddCollider(Collider& c) {
    if (!c.entry_) c.entry_ = std::make_unique<ColliderEntry>(c);
    ColliderEntry& e = *c.entry_;
    if (e.world) return;
    e.world = this;
    e.kind = EntryKind::Inert;
    e.body = nullptr;
    e.ignoreCount = 0;
    e.liveIndex = static_cast<int>(colliders_.size());
    colliders_.push_back(&e);
    MarkPending(e);
}

void WorldImpl::RemoveCollider(Collider& c) {
    ColliderEntry* ep = c.entry_.get();
    if (!ep || ep->world != this) return;
    ColliderEntry& e = *ep;
    Detach(e);
    if (e.pending) {
        EraseValue(pending_, &e);
        e.pending = false;
    }
    SwapRemove(colliders_, e);
    ForgetIgnores(e);
    PurgePairs(c);
    e.world = nullptr;
}

void WorldImpl::ColliderChanged(Collider& c, bool triggerChanged) {
    ColliderEntry* e = c.entry_.get();
    if (!e) return;
    e->shapeDirty = true;
    if (e->world != this) return;
    if (triggerChanged) PurgePairs(c);
    MarkPending(*e);
}

void WorldImpl::MarkPending(ColliderEntry& e) {
    if (e.pending) return;
    e.pending = true;
    pending_.push_back(&e);
}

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

void WorldImpl::BuildShape(ColliderEntry& e, const ColliderShape& s, const glm::vec3& scale, bool forceConvex) {
    e.shape.reset();
    e.meshData.reset();
    e.meshIndices.clear();
    e.builtConvex = false;
    switch (s.kind) {
    case ColliderShape::Kind::Box:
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
            radiusScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            heightScale = scale[axis];
        }
        const float r = std::max(std::fabs(s.radius) * radiusScale, 1e-4f);
        const float segment = std::max(0.0f, std::fabs(s.height) * heightScale - 2.0f * r);
        if (axis == 0) e.shape = std::make_unique<btCapsuleShapeX>(r, segment);
        else if (axis == 2) e.shape = std::make_unique<btCapsuleShapeZ>(r, segment);
        else e.shape = std::make_unique<btCapsuleShape>(r, segment);
        break;
    }
    case ColliderShape::Kind::Mesh: {
        const Mesh& mesh = *s.mesh;
        if (forceConvex || s.convex || mesh.indices.empty()) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const glm::vec3& v : mesh.vertices) hull->addPoint(ToBt(v * scale), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.005f);
            e.shape = std::move(hull);
            e.builtConvex = true;
        } else {
            e.meshIndices.assign(mesh.indices.begin(), mesh.indices.end());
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
    e.kind = EntryKind::Inert;
    if (s.kind == ColliderShape::Kind::Mesh && (!s.mesh || s.mesh->vertices.size() < 3 || !s.mesh->IsValid())) return;

    const bool isMover = dynamic_cast<CharacterMover*>(&c) != nullptr;
    BodyEntry* b = isMover ? nullptr : FindBody(c);
    const EntryKind kind = isMover ? EntryKind::Mover
                                   : (c.IsTrigger() ? EntryKind::Trigger : (b ? EntryKind::Child : EntryKind::Static));
    const bool convex = kind == EntryKind::Child;
    const glm::vec3 scale = glm::abs(c.GetTransform().LossyScale());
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
        if (!b->childrenDirty) {
            b->childrenDirty = true;
            dirtyBodies_.push_back(b);
        }
        return;
    }
    if (kind == EntryKind::Trigger && b) {
        e.body = b;
        e.ownerBody = b;
        e.hasBody = true;
        b->triggers.push_back(&e);
    }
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
    world_->addCollisionObject(&o, kAllGroups, kAllGroups);
    // Static things never start a narrow-phase test themselves (their partner
    // is always active), so they sleep and keep out of the per-step box update.
    o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    e.objectInWorld = true;
}

void WorldImpl::Detach(ColliderEntry& e) {
    if (e.objectInWorld) {
        world_->removeCollisionObject(e.object.get());
        e.objectInWorld = false;
    }
    if (e.body) {
        BodyEntry& b = *e.body;
        if (e.kind == EntryKind::Child) {
            EraseValue(b.children, &e);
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

// ---- bodies ---------------------------------------------------------------

void WorldImpl::PrepareBody(Rigidbody& rb) {
    if (rb.entry_) return;
    auto b = std::make_unique<BodyEntry>(rb);
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    b->placeholder = std::make_unique<btSphereShape>(0.01f);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(static_cast<WorldObject*>(b.get()));
    // Room for a few pieces and triggers, so that attaching them grows nothing.
    b->children.reserve(8);
    b->triggers.reserve(4);
    rb.entry_ = std::move(b);
}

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
    ApplyBodyFlags(b);
    world_->addRigidBody(b.body.get(), kAllGroups, kAllGroups);
    ApplyBodyFlags(b);
    ApplyFactors(b);
    if (rb.IsKinematic()) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.body->setLinearVelocity(ToBt(rb.velocity_) * b.body->getLinearFactor());
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * b.body->getAngularFactor());
    }
    b.body->setInterpolationLinearVelocity(b.body->getLinearVelocity());
    b.liveIndex = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);

    // Colliders below now belong to this body unless a nearer one claims them.
    scratchColliders_.clear();
    rb.GetSceneObject().GetComponentsInChildren(scratchColliders_);
    for (Collider* c : scratchColliders_)
        if (c->entry_ && c->entry_->world == this) MarkPending(*c->entry_);
    b.childrenDirty = true;
    dirtyBodies_.push_back(&b);
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
    BodyEntry* bp = rb.entry_.get();
    if (!bp || bp->world != this) return;
    BodyEntry& b = *bp;
    rb.velocity_ = rb.IsKinematic() ? glm::vec3(0.0f) : ToGlm(b.body->getLinearVelocity());
    rb.angularVelocity_ = rb.IsKinematic() ? glm::vec3(0.0f) : ToGlm(b.body->getAngularVelocity());
    for (ColliderEntry* ce : b.children) {
        ce->body = nullptr;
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
    b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    b.hasPlaceholder = true;
    world_->removeRigidBody(b.body.get());
    SwapRemove(bodies_, b);
    EraseValue(dirtyBodies_, &b);
    b.childrenDirty = false;
    b.world = nullptr;
}

void WorldImpl::UpdateMassProps(BodyEntry& b) {
    const bool kinematic = b.rb->IsKinematic();
    const btScalar mass = kinematic ? 0.0f : std::max(b.rb->Mass(), 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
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
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    } else {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    }
    body.forceActivationState(DISABLE_DEACTIVATION);
    b.dynamic = !kinematic;
    for (ColliderEntry* c : b.children) c->dynamic = b.dynamic;
}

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

void WorldImpl::BodyKinematicChanged(Rigidbody& rb) {
    BodyEntry* b = rb.entry_.get();
    if (!b || b->world != this) return;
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
}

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

void WorldImpl::RebuildCompound(BodyEntry& b) {
    btCompoundShape& cs = *b.compound;
    while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
    const btTransform inv = b.body->getWorldTransform().inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderEntry& ce = *b.children[i];
        const btTransform local = inv * ColliderPose(ce);
        cs.addChildShape(local, ce.shape.get());
        ce.childIndex = static_cast<int>(i);
        ce.localInBody = local;
        ce.stamp = ce.collider->GetTransform().ChangeStamp();
    }
    b.hasPlaceholder = b.children.empty();
    if (b.hasPlaceholder) cs.addChildShape(btTransform::getIdentity(), b.placeholder.get());
    cs.recalculateLocalAabb();
    UpdateMassProps(b);
    RefreshPairs(b.body.get());
    b.childrenDirty = false;
}

// ---- sync -------------------------------------------------------------------

void WorldImpl::ProcessPending() {
    if (pending_.empty() && dirtyBodies_.empty()) return;
    for (size_t i = 0; i < pending_.size(); ++i) {
        ColliderEntry& e = *pending_[i];
        e.pending = false;
        Detach(e);
        Attach(e);
    }
    pending_.clear();
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        BodyEntry& b = *dirtyBodies_[i];
        if (b.world != this || !b.childrenDirty) continue;
        SyncBody(b);
        RebuildCompound(b);
    }
    dirtyBodies_.clear();
}

void WorldImpl::RefreshPairs(btCollisionObject* o) {
    if (o && o->getBroadphaseHandle()) world_->refreshBroadphaseProxy(o);
}

void WorldImpl::SyncBody(BodyEntry& b) {
    Transform& t = b.rb->GetTransform();
    const int layer = b.rb->GetSceneObject().Layer();
    if (layer != b.layer) {
        b.layer = layer;
        RefreshPairs(b.body.get());
    }
    const uint64_t stamp = t.ChangeStamp();
    if (stamp == b.stamp) return;
    b.stamp = stamp;
    const btTransform pose = ToBt(t.Position(), t.Rotation());
    b.body->setWorldTransform(pose);
    // A kinematic body keeps its previous pose as the interpolation pose, so
    // the step derives the velocity it moved with.
    if (b.dynamic) b.body->setInterpolationWorldTransform(pose);
    world_->updateSingleAabb(b.body.get());
}

void WorldImpl::SyncCollider(ColliderEntry& e) {
    if (e.kind == EntryKind::Inert || e.pending) return;
    const Transform& t = e.collider->GetTransform();
    const uint64_t stamp = t.ChangeStamp();
    const int layer = e.collider->GetSceneObject().Layer();
    if (stamp == e.stamp && layer == e.layer) return;
    e.stamp = stamp;
    if (layer != e.layer) {
        e.layer = layer;
        if (e.objectInWorld) RefreshPairs(e.object.get());
    }
    if (!SameScale(glm::abs(t.LossyScale()), e.builtScale)) {
        e.shapeDirty = true;
        Detach(e);
        Attach(e);
        return;
    }
    const btTransform pose = ColliderPose(e);
    if (e.kind == EntryKind::Child) {
        const btTransform local = e.body->body->getWorldTransform().inverse() * pose;
        if (!Close(local, e.localInBody)) {
            e.localInBody = local;
            e.body->compound->updateChildTransform(e.childIndex, local, true);
            world_->updateSingleAabb(e.body->body.get());
        }
    } else if (e.objectInWorld) {
        e.object->setWorldTransform(pose);
        world_->updateSingleAabb(e.object.get());
    }
}

void WorldImpl::Sync() {
    ProcessPending();
    for (BodyEntry* b : bodies_) SyncBody(*b);
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    ProcessPending();  // what a change of scale re-attached
}

// ---- step -------------------------------------------------------------------

void WorldImpl::Step(float seconds) {
    if (!(seconds > 0)) return;
    if (stepping_) return;  // a handler stepping the world from inside a step
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{stepping_};
    stepping_ = true;

    Sync();
    for (BodyEntry* b : bodies_) {
        btRigidBody& body = *b->body;
        if (b->dynamic) {
            const float lin = 1.0f / (1.0f + b->rb->Drag() * seconds);
            const float ang = 1.0f / (1.0f + b->rb->AngularDrag() * seconds);
            body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor() * lin);
            body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor() * ang);
        }
        b->preStepVelocity = ToGlm(body.getLinearVelocity());
    }
    SimulateStep(seconds);
    simulatedTime += seconds;
    ++stepCount;
    lastStep_ = seconds;

    for (BodyEntry* b : bodies_) {
        if (!b->dynamic) continue;
        const btTransform& pose = b->body->getWorldTransform();
        Transform& t = b->rb->GetTransform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        b->stamp = t.ChangeStamp();
    }

    CollectPairs();
    BuildEvents();
    prevPairs_.swap(curPairs_);
    Dispatch();
}

void WorldImpl::SetGravity(const glm::vec3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (BodyEntry* b : bodies_) ApplyBodyFlags(*b);
}

// ---- layers and settings ------------------------------------------------------

void WorldImpl::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    if (LayersCollide(a, b) == collide) return;
    if (collide) {
        layerMask_[static_cast<size_t>(a)] |= LayerBit(b);
        layerMask_[static_cast<size_t>(b)] |= LayerBit(a);
    } else {
        layerMask_[static_cast<size_t>(a)] &= ~LayerBit(b);
        layerMask_[static_cast<size_t>(b)] &= ~LayerBit(a);
    }
    RefreshAll();
}

void WorldImpl::RefreshAll() {
    for (ColliderEntry* e : colliders_)
        if (e->objectInWorld) RefreshPairs(e->object.get());
    for (BodyEntry* b : bodies_) RefreshPairs(b->body.get());
}

void WorldImpl::ApplySettings(const PhysicsSettings& s) {
    for (int i = 0; i < kLayerCount; ++i)
        layerNames[static_cast<size_t>(i)] = i < static_cast<int>(s.layerNames.size()) ? s.layerNames[static_cast<size_t>(i)] : "";
    layerMask_.fill(kAllLayers);
    for (const LayerPair& p : s.ignoredLayerPairs) {
        if (p.a < 0 || p.a >= kLayerCount || p.b < 0 || p.b >= kLayerCount) continue;
        layerMask_[static_cast<size_t>(p.a)] &= ~LayerBit(p.b);
        layerMask_[static_cast<size_t>(p.b)] &= ~LayerBit(p.a);
    }
    RefreshAll();
    SetGravity(s.gravity);
    queriesHitTriggers_ = s.queriesHitTriggers;
    queriesHitTriggers2D = s.queriesHitTriggers2D;
}

// ---- ignored pairs --------------------------------------------------------------

bool WorldImpl::IsIgnored(const Collider& a, const Collider& b) const {
    if (ignored_.empty()) return false;
    const uint64_t ka = std::min(a.Serial(), b.Serial()), kb = std::max(a.Serial(), b.Serial());
    for (const IgnoredPair& p : ignored_)
        if (p.keyA == ka && p.keyB == kb) return true;
    return false;
}

btCollisionObject* WorldImpl::BulletObjectOf(ColliderEntry& e) {
    if (e.kind == EntryKind::Child) return e.body ? e.body->body.get() : nullptr;
    return e.objectInWorld ? e.object.get() : nullptr;
}

bool WorldImpl::ObjectsIgnored(const WorldObject* a, const WorldObject* b) const {
    if (ignored_.empty()) return false;
    auto collidersOf = [](const WorldObject* o, const ColliderEntry* const*& begin, size_t& count,
                          const ColliderEntry*& single) {
        if (o->kind == EntryKind::Body) {
            const auto* body = static_cast<const BodyEntry*>(o);
            begin = body->children.data();
            count = body->children.size();
        } else {
            single = static_cast<const ColliderEntry*>(o);
            begin = &single;
            count = 1;
        }
    };
    const ColliderEntry* sa = nullptr;
    const ColliderEntry* sb = nullptr;
    const ColliderEntry* const* la = nullptr;
    const ColliderEntry* const* lb = nullptr;
    size_t na = 0, nb = 0;
    collidersOf(a, la, na, sa);
    collidersOf(b, lb, nb, sb);
    if (na == 0 || nb == 0) return false;
    for (size_t i = 0; i < na; ++i) {
        if (la[i]->ignoreCount == 0) return false;
        for (size_t j = 0; j < nb; ++j)
            if (lb[j]->ignoreCount == 0 || !IsIgnored(*la[i]->collider, *lb[j]->collider)) return false;
    }
    return true;
}

void WorldImpl::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    ColliderEntry* ea = a.entry_.get();
    ColliderEntry* eb = b.entry_.get();
    if (&a == &b || !ea || !eb || ea->world != this || eb->world != this) return;
    if (IsIgnored(a, b) == ignore) return;
    ProcessPending();
    if (ignore) {
        ignored_.push_back({std::min(a.Serial(), b.Serial()), std::max(a.Serial(), b.Serial())});
        ++ea->ignoreCount;
        ++eb->ignoreCount;
        btCollisionObject* oa = BulletObjectOf(*ea);
        btCollisionObject* ob = BulletObjectOf(*eb);
        if (oa && ob && oa != ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle() &&
            ObjectsIgnored(Owner(oa), Owner(ob)))
            world_->getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                          dispatcher_.get());
    } else {
        const uint64_t ka = std::min(a.Serial(), b.Serial()), kb = std::max(a.Serial(), b.Serial());
        std::erase_if(ignored_, [&](const IgnoredPair& p) { return p.keyA == ka && p.keyB == kb; });
        --ea->ignoreCount;
        --eb->ignoreCount;
        RefreshPairs(BulletObjectOf(*ea));
    }
}

void WorldImpl::ForgetIgnores(ColliderEntry& e) {
    if (e.ignoreCount == 0) return;
    const uint64_t key = e.collider->Serial();
    for (ColliderEntry* other : colliders_) {
        if (other == &e || other->ignoreCount == 0) continue;
        if (IsIgnored(*e.collider, *other->collider)) --other->ignoreCount;
    }
    std::erase_if(ignored_, [key](const IgnoredPair& p) { return p.keyA == key || p.keyB == key; });
    e.ignoreCount = 0;
}

// ---- the broad-phase filter ------------------------------------------------------

bool WorldImpl::PairAllowed(const WorldObject* a, const WorldObject* b) const {
    if (a->ownerBody && a->ownerBody == b->ownerBody) return false;
    if (!LayersCollide(a->layer, b->layer)) return false;
    const bool trigger = a->kind == EntryKind::Trigger || b->kind == EntryKind::Trigger;
    if (trigger ? !(a->hasBody || b->hasBody) : !(a->dynamic || b->dynamic)) return false;
    return !ObjectsIgnored(a, b);
}

bool WorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const WorldObject* a = Owner(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const WorldObject* b = Owner(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    return impl->PairAllowed(a, b);
}

Collider* WorldImpl::ColliderFor(const WorldObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->kind == EntryKind::Body) {
        const auto* b = static_cast<const BodyEntry*>(o);
        if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) return nullptr;
        return b->children[static_cast<size_t>(childIndex)]->collider;
    }
    return static_cast<const ColliderEntry*>(o)->collider;
}

}  // namespace engine::detail
