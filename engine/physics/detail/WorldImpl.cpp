#include "engine/physics/detail/WorldImpl.h"

#include <algorithm>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletAllocator.h"
#include "engine/physics/detail/BulletCallLog.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/BulletTime.h"
#include "engine/physics/detail/EntryUtil.h"
#include "engine/scene/SceneObject.h"

namespace engine::detail {
namespace {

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

// Room kept ready for what objects entering the world take from Bullet: a
// broad-phase proxy each and about two tree nodes each (the broad phase
// keeps a tree of n leaves, 2n - 1 nodes, for each of its two sets); the
// list of objects and the island builder's table, one entry each; and the
// table of overlapping pairs. A level at the default traffic peaks at about
// 160 objects in the world and 128 pairs' room in the table (x16 traffic:
// about 1150 objects, 1024 pairs' room); four times the default's peak
// costs some 250 KB, and only a far denser road goes to the heap past it.
constexpr std::size_t kReservedObjects = 640;
constexpr int kReservedPairs = 512;

// The pair table grows (array and hash tables) as pairs are added; adding
// and removing that many pairs of stand-in proxies leaves it at its size.
void ReservePairs(btOverlappingPairCache& cache, btDispatcher* dispatcher, int pairs) {
    std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(pairs) + 1);
    for (size_t i = 0; i < proxies.size(); ++i) {
        proxies[i].m_uniqueId = static_cast<int>(i) + 1;
        proxies[i].m_collisionFilterGroup = -1;
        proxies[i].m_collisionFilterMask = -1;
    }
    for (size_t i = 1; i < proxies.size(); ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
    for (size_t i = 1; i < proxies.size(); ++i) cache.removeOverlappingPair(&proxies[0], &proxies[i], dispatcher);
}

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
    world_->getCollisionObjectArray().reserve(static_cast<int>(kReservedObjects));
    world_->getSimulationIslandManager()->getUnionFind().allocate(static_cast<int>(kReservedObjects));
    ReservePairs(*world_->getPairCache(), dispatcher_.get(), kReservedPairs);
    KeepEntryRoom();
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
    movedColliders_.reserve(2048);
    movedBodies_.reserve(512);
    prevPairs_.reserve(512);
    curPairs_.reserve(512);
    sortedPairs_.reserve(512);
    foundContacts_.reserve(256);
    pairContacts_.reserve(256);
    pairOrder_.reserve(512);
    prevTriggerKeys_.Reset(512);
    curTriggerKeys_.Reset(512);
    triggerHits_.reserve(512);
    leftEvents_.reserve(512);  // as many as the pairs (KeepEventRoom)
    stepEvents_.reserve(512);
    dispatch_.reserve(1024);
    ignored_.reserve(64);
    awake_.reserve(2048);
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

void WorldImpl::MarkChanged(btCollisionObject& o) {
    WorldObject* w = Owner(&o);
    if (!w) return;
    w->changedAt = stepCount;
    if (!w->asleep) return;
    w->asleep = false;
    o.forceActivationState(DISABLE_DEACTIVATION);
    ListAwake(o, *w);
    if (BulletCallSink* log = BulletCallLog::sink) log->Activated(o);
}

void WorldImpl::ListAwake(btCollisionObject& o, WorldObject& w) {
    if (w.listedAwake || !SleepsWhenStill(w)) return;
    w.listedAwake = true;
    awake_.push_back(&o);
}

void WorldImpl::ObjectEntered(btCollisionObject& o) {
    // Entering the world leaves an object awake (its flags were just set).
    if (WorldObject* w = Owner(&o)) {
        w->asleep = false;
        ListAwake(o, *w);
    }
    MarkChanged(o);
    if (BulletCallSink* log = BulletCallLog::sink) log->Entered(o);
}

void WorldImpl::ObjectLeaving(btCollisionObject& o) {
    if (WorldObject* w = Owner(&o); w && w->listedAwake) {
        w->listedAwake = false;
        std::erase(awake_, &o);
    }
    if (BulletCallSink* log = BulletCallLog::sink) log->Leaving(o);
}

void WorldImpl::ObjectMoved(btCollisionObject& o) {
    MarkChanged(o);
    if (BulletCallSink* log = BulletCallLog::sink) log->Moved(o);
}

void WorldImpl::ObjectReshaped(btCollisionObject& o) {
    MarkChanged(o);
    if (BulletCallSink* log = BulletCallLog::sink) log->Reshaped(o);
}

void WorldImpl::SleepStill() {
    size_t keep = 0;
    for (btCollisionObject* o : awake_) {
        WorldObject* w = Owner(o);
        // Changed before the step just run, so that step left it with no
        // speed: it stays as it is until it changes again.
        if (w->changedAt + 1 < stepCount && SleepsWhenStill(*w)) {
            w->asleep = true;
            w->listedAwake = false;
            o->forceActivationState(ISLAND_SLEEPING);
            if (BulletCallSink* log = BulletCallLog::sink) log->Activated(*o);
        } else {
            awake_[keep++] = o;
        }
    }
    awake_.resize(keep);
}

void WorldImpl::RefreshPairs(btCollisionObject* o) {
    if (!o || !o->getBroadphaseHandle()) return;
    world_->refreshBroadphaseProxy(o);
    ObjectReshaped(*o);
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
    {
        BulletTimeScope timed;
        world_->updateSingleAabb(b.body.get());
    }
    ObjectMoved(*b.body);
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
            {
                BulletTimeScope timed;
                world_->updateSingleAabb(e.body->body.get());
            }
            ObjectMoved(*e.body->body);
        }
    } else if (e.objectInWorld) {
        e.object->setWorldTransform(pose);
        {
            BulletTimeScope timed;
            world_->updateSingleAabb(e.object.get());
        }
        ObjectMoved(*e.object);
    }
}

void ColliderEntry::TransformChanged() {
    if (world && !moved) world->NoteMoved(*this);
}

void BodyEntry::TransformChanged() {
    if (world && !moved) world->NoteMoved(*this);
}

void WorldImpl::NoteMoved(ColliderEntry& e) {
    e.moved = true;
    movedColliders_.push_back(&e);
}

void WorldImpl::NoteMoved(BodyEntry& b) {
    b.moved = true;
    movedBodies_.push_back(&b);
}

void WorldImpl::Sync() {
    ProcessPending();
    // Bodies first: a child collider's place in its compound is taken
    // relative to its body's synced pose.
    if (!movedBodies_.empty()) {
        std::sort(movedBodies_.begin(), movedBodies_.end(),
                  [](const BodyEntry* x, const BodyEntry* y) { return x->liveIndex < y->liveIndex; });
        for (BodyEntry* b : movedBodies_) {
            b->moved = false;
            SyncBody(*b);
        }
        movedBodies_.clear();
    }
    if (!movedColliders_.empty()) {
        std::sort(movedColliders_.begin(), movedColliders_.end(),
                  [](const ColliderEntry* x, const ColliderEntry* y) { return x->liveIndex < y->liveIndex; });
        for (ColliderEntry* e : movedColliders_) {
            e->moved = false;
            SyncCollider(*e);
        }
        movedColliders_.clear();
    }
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

    SleepStill();
    CollectPairs();
    BuildEvents();
    prevPairs_.swap(curPairs_);
    std::swap(prevTriggerKeys_, curTriggerKeys_);
    KeepEventRoom();
    Dispatch();
}

void WorldImpl::KeepEventRoom() {
    // A collider leaving the world makes an exit event for each trigger pair
    // it is in, so all the exits before the next step are at most the pairs
    // now touching; a clean-up that takes every car out reaches that. The
    // room follows the most pairs the world has held, so it grows only when
    // the pair list itself did, never at a clean-up.
    if (leftEvents_.capacity() < prevPairs_.size()) leftEvents_.reserve(prevPairs_.capacity());
    const size_t events = leftEvents_.capacity() + stepEvents_.capacity();
    if (dispatch_.capacity() < events) dispatch_.reserve(events);
}

void WorldImpl::KeepEntryRoom() {
    // Shapes and other Bullet blocks made as components are created can share
    // these size classes, so the room is topped up after every new entry
    // rather than set aside once; it costs two counter checks when it is there.
    BulletAllocator::Reserve(sizeof(btDbvtProxy), 16, kReservedObjects);
    BulletAllocator::Reserve(sizeof(btDbvtNode), 16, 2 * kReservedObjects);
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
