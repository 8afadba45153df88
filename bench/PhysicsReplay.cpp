/*
 * Keeps a plain Bullet world level with the game's, logs the calls the game makes into Bullet, and
 * plays them back there. Mirror brings the copies to the game's present state. While Record is on,
 * the callbacks from Entered to Stepped append ops, and Replay runs the list in order and empties
 * it. So a round goes Mirror, Record on, the game's frame, Record off, Replay. copies_ owns the
 * copies, current_ finds the newest one for a game object, and ops point straight at copies, which
 * is why a replaced copy is not freed.
 */
#include "bench/PhysicsReplay.h"

#include <array>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Bench {

using engine::detail::BodyEntry;
using engine::detail::ColliderEntry;
using engine::detail::EntryKind;
using engine::detail::WorldImpl;
using engine::detail::WorldObject;

// One copy of a game object: its own Bullet object and shapes. A copy is
// made again whenever the game's object enters the world anew (its shape or
// flags may have changed); the old copy stays until the replay ends.
struct PhysicsReplay::Copy {
    Tag tag;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the shape and its pieces
    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body
    // Kept apart from the object because adding a body can change its state; Add puts this one
    // back after the insertion.
    int activation = ACTIVE_TAG;
    // Only compared, to let Mirror notice that the game's object has another shape or another
    // number of pieces.
    const btCollisionShape* sourceShape = nullptr;
    int sourcePieces = 0;
    bool inWorld = false;
    uint64_t seen = 0;  // the last Mirror that found its game object in the world
};

namespace {

const PhysicsReplay::Tag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsReplay::Tag*>(o->getUserPointer()) : nullptr;
}

int PiecesOf(const btCollisionShape* s) {
    return s && s->isCompound() ? static_cast<const btCompoundShape*>(s)->getNumChildShapes() : 0;
}

// A copy of a convex or compound shape; a concave mesh (the road's, alive as
// long as the level) is shared.
btCollisionShape* Clone(const btCollisionShape& s, std::vector<std::unique_ptr<btCollisionShape>>& keep) {
    std::unique_ptr<btCollisionShape> c;
    switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        c = std::make_unique<btBoxShape>(static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin());
        break;
    case SPHERE_SHAPE_PROXYTYPE: c = std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(s).getRadius()); break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& cap = static_cast<const btCapsuleShape&>(s);
        const btScalar r = cap.getRadius(), h = 2 * cap.getHalfHeight();
        if (cap.getUpAxis() == 0) c = std::make_unique<btCapsuleShapeX>(r, h);
        else if (cap.getUpAxis() == 2) c = std::make_unique<btCapsuleShapeZ>(r, h);
        else c = std::make_unique<btCapsuleShape>(r, h);
        break;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
        const auto& hull = static_cast<const btConvexHullShape&>(s);
        // The points are read in place with a stride of one btVector3, since each carries a fourth
        // component. They are the unscaled ones because the scaling is set below.
        c = std::make_unique<btConvexHullShape>(&hull.getUnscaledPoints()->getX(), hull.getNumPoints(), sizeof(btVector3));
        break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto& source = static_cast<const btCompoundShape&>(s);
        // A compound doesn't own its children, so their clones go into the same keep list and must
        // live as long as it does.
        auto compound = std::make_unique<btCompoundShape>(true, source.getNumChildShapes());
        for (int i = 0; i < source.getNumChildShapes(); ++i)
            compound->addChildShape(source.getChildTransform(i), Clone(*source.getChildShape(i), keep));
        c = std::move(compound);
        break;
    }
    default: return const_cast<btCollisionShape*>(&s);
    }
    c->setLocalScaling(s.getLocalScaling());
    if (!s.isCompound()) c->setMargin(s.getMargin());
    keep.push_back(std::move(c));
    return keep.back().get();
}

// The mover a game object belongs to: its own, or the one on an ancestor.
const void* CarOf(const WorldObject* w) {
    const engine::Transform& t = w->kind == EntryKind::Body ? static_cast<const BodyEntry*>(w)->rb->GetTransform()
                                                            : static_cast<const ColliderEntry*>(w)->collider->GetTransform();
    // The pointer serves only as an identity to compare; null means no car.
    return t.GetSceneObject().GetComponentInParent<engine::CharacterMover>();
}

// The filter the game's queries apply, on the copies' tags.
bool PassesQuery(const PhysicsReplay::Tag* t, uint32_t mask, bool triggers) {
    if (!t) return false;
    if (t->trigger && !triggers) return false;
    if (t->body) return true;
    // Layer 3 tests the bit worth 8, so mask 8 lets it pass and mask 5 does not.
    return ((1u << (t->layer & 31)) & mask) != 0;
}

// One mask per layer, with bit b of row a set when a collides with b. Only a's row is read, and
// the & 31 keeps index and shift in range: layer 33 reads as 1.
struct Layers {
    std::array<uint32_t, 32> masks{};
    bool Collide(int a, int b) const { return (masks[static_cast<size_t>(a & 31)] & (1u << (b & 31))) != 0; }
};

// A mover's sweep and contact test leave out its own car, triggers and the
// layers it does not collide with.
bool MoverMeets(const Layers& layers, const btCollisionObject* self, const btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self) return false;
    const PhysicsReplay::Tag* me = TagOf(self);
    const PhysicsReplay::Tag* t = TagOf(o);
    if (!me || !t || t->trigger) return false;
    if (!layers.Collide(me->layer, t->layer)) return false;
    // Two null cars are not the same car: a mover without one still meets objects without one.
    return !(me->car && t->car == me->car);
}

// The base class keeps the closest hit, but Replay never reads it: the query is run for its cost
// alone.
struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    const Layers& layers;
    const btCollisionObject* self;
    Sweep(const Layers& l, const btCollisionObject* s, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), layers(l), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MoverMeets(layers, self, proxy); }
};

struct Touch : btCollisionWorld::ContactResultCallback {
    const Layers& layers;
    const btCollisionObject* self;
    // Starting at 0 keeps only penetration: distances of 0.01 and -0.02 leave -0.02.
    btScalar deepest = 0;
    Touch(const Layers& l, const btCollisionObject* s) : layers(l), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MoverMeets(layers, self, proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override {
        if (cp.getDistance() < deepest) deepest = cp.getDistance();
        return 0;
    }
};

struct Overlap : btCollisionWorld::ContactResultCallback {
    uint32_t mask;
    bool triggers;
    int count = 0;
    Overlap(uint32_t m, bool t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesQuery(TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override {
        if (cp.getDistance() <= 1e-4f) ++count;
        return 0;
    }
};

struct Ray : btCollisionWorld::ClosestRayResultCallback {
    uint32_t mask;
    bool triggers;
    Ray(const btVector3& from, const btVector3& to, uint32_t m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesQuery(TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
};

// Trigger pairs answered yes or no by GJK on the convex pieces, as the game
// answers them; anything concave goes the default way.
struct Piece {
    const btConvexShape* shape;
    btTransform pose;
};

// Lists the convex pieces in world space, looking one level into a compound. False means a concave
// or nested piece, or more than 16; the list is then incomplete and the caller must not use it.
bool PiecesOf(const btCollisionObject* o, std::array<Piece, 16>& out, size_t& n) {
    n = 0;
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
        const auto* cs = static_cast<const btCompoundShape*>(s);
        for (int i = 0; i < cs->getNumChildShapes(); ++i) {
            const btCollisionShape* child = cs->getChildShape(i);
            if (!child->isConvex() || n == out.size()) return false;
            out[n++] = {static_cast<const btConvexShape*>(child), o->getWorldTransform() * cs->getChildTransform(i)};
        }
        return true;
    }
    if (!s->isConvex()) return false;
    out[n++] = {static_cast<const btConvexShape*>(s), o->getWorldTransform()};
    return true;
}

int g_triggerHits = 0;  // what the yes/no answers add up to, so none is thrown away

// Bullet calls this for each overlapping pair of a step. A trigger pair answered here gets no
// contact manifold, so the solver never sees it; the rest goes to Bullet's own callback.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const PhysicsReplay::Tag* t0 = TagOf(o0);
    const PhysicsReplay::Tag* t1 = TagOf(o1);
    if (t0 && t1 && (t0->trigger || t1->trigger)) {
        // The same question the default callback asks first; it turns down a pair in which both
        // objects sleep, for one.
        if (!dispatcher.needsCollision(o0, o1)) return;
        std::array<Piece, 16> a, b;
        size_t na = 0, nb = 0;
        if (PiecesOf(o0, a, na) && PiecesOf(o1, b, nb)) {
            for (size_t i = 0; i < na; ++i)
                for (size_t j = 0; j < nb; ++j) {
                    btGjkEpaSolver2::sResults r;
                    const btVector3 guess = b[j].pose.getOrigin() - a[i].pose.getOrigin();
                    const bool apart = btGjkEpaSolver2::Distance(a[i].shape, a[i].pose, b[j].shape, b[j].pose, guess, r);
                    // GJK measures the cores without margins, so the margins are added back: with
                    // 0.04 on each side, cores 0.05 apart touch and cores 0.1 apart do not. When
                    // the cores overlap there is no distance, and the status tells a real
                    // penetration from a failed solve.
                    if (apart ? r.distance <= a[i].shape->getMargin() + b[j].shape->getMargin()
                              : r.status == btGjkEpaSolver2::sResults::Penetrating)
                        ++g_triggerHits;
                }
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

// The game world's pair rules: a body never pairs with what rides on it;
// layers; a trigger pair needs something moving on one side, a solid pair a
// dynamic body.
struct PhysicsReplay::Filter : btOverlapFilterCallback {
    Layers layers;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Tag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Tag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // An owner of null matches nothing, so two objects riding on no body can still pair.
        if (!a || !b || (a->owner && a->owner == b->owner) || !layers.Collide(a->layer, b->layer)) return false;
        return (a->trigger || b->trigger) ? (a->moving || b->moving) : (a->dynamic || b->dynamic);
    }
};

PhysicsReplay::PhysicsReplay(engine::PhysicsWorld& game) : game_(&game) {
    WorldImpl& impl = game.Impl();
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(engine::detail::ToBt(game.Gravity()));
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<Filter>();
    for (int layer = 0; layer < 32; ++layer) filter_->layers.masks[static_cast<size_t>(layer)] = impl.LayerMaskOf(layer);
    // The filter goes in before Mirror adds anything, because pairs are made, and filtered, as
    // objects are inserted.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    dispatcher_->setNearCallback(&NearCallback);
    ops_.reserve(4096);
    Mirror();
}

PhysicsReplay::~PhysicsReplay() {
    // The log must let go of this object first, or its next call would reach a dead one.
    Record(false);
    // Bullet holds raw pointers to the copies, so they leave the world before they are freed.
    for (auto& c : copies_)
        if (c->inWorld) Remove(*c);
}

// Makes a copy but leaves it outside the world, and points current_ at it. An older copy of the
// same object stays in copies_, so ops already logged against it remain valid.
PhysicsReplay::Copy* PhysicsReplay::MakeCopy(const btCollisionObject& source) {
    const WorldObject* w = WorldImpl::Owner(&source);
    // On the heap because its address is handed out: the Bullet object's user pointer leads to the
    // tag inside it, and ops and current_ hold the copy itself.
    auto copy = std::make_unique<Copy>();
    Copy& c = *copy;
    if (w) {
        c.tag.layer = w->layer;
        c.tag.trigger = w->kind == EntryKind::Trigger;
        c.tag.moving = w->hasBody;
        c.tag.dynamic = w->dynamic;
        c.tag.body = w->kind == EntryKind::Body;
        c.tag.car = CarOf(w);
        c.tag.owner = w->ownerBody;
    }
    c.sourceShape = source.getCollisionShape();
    c.sourcePieces = PiecesOf(c.sourceShape);
    c.shape = Clone(*source.getCollisionShape(), c.shapes);
    if (const btRigidBody* body = btRigidBody::upcast(&source)) {
        const btScalar inv = body->getInvMass();
        btRigidBody::btRigidBodyConstructionInfo ci(inv > 0 ? 1 / inv : 0, nullptr, c.shape, body->getLocalInertia());
        auto rb = std::make_unique<btRigidBody>(ci);
        rb->setLinearFactor(body->getLinearFactor());
        rb->setAngularFactor(body->getAngularFactor());
        rb->setFlags(body->getFlags());
        c.object = std::move(rb);
    } else {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape);
    }
    c.object->setCollisionFlags(source.getCollisionFlags());
    c.object->setWorldTransform(source.getWorldTransform());
    c.object->setInterpolationWorldTransform(source.getInterpolationWorldTransform());
    c.object->setUserPointer(&c.tag);
    c.activation = source.getActivationState();
    copies_.push_back(std::move(copy));
    current_[&source] = &c;
    return &c;
}

// Null for an object that never got a copy; the callbacks that ask then drop the call.
PhysicsReplay::Copy* PhysicsReplay::Current(const btCollisionObject& source) {
    const auto it = current_.find(&source);
    return it == current_.end() ? nullptr : it->second;
}

void PhysicsReplay::Add(Copy& c) {
    if (c.inWorld) return;
    // A body keeps the world's gravity unless its flags (copied) say not.
    if (auto* rb = btRigidBody::upcast(c.object.get())) {
        world_->addRigidBody(rb, -1, -1);
    } else {
        world_->addCollisionObject(c.object.get(), -1, -1);
    }
    // After the insertion, because addRigidBody puts static bodies to sleep.
    c.object->forceActivationState(c.activation);
    c.inWorld = true;
}

void PhysicsReplay::Remove(Copy& c) {
    if (!c.inWorld) return;
    if (auto* rb = btRigidBody::upcast(c.object.get())) world_->removeRigidBody(rb);
    else world_->removeCollisionObject(c.object.get());
    c.inWorld = false;
}

// Brings the copies level with the game's world: changed objects are copied anew, missing ones
// added and vanished ones removed. Never run it between recording and Replay, since it frees the
// shapes that logged overlap ops point to.
void PhysicsReplay::Mirror() {
    queryShapes_.clear();  // the last replay's overlap shapes
    ++epoch_;
    const btCollisionObjectArray& objects = game_->Impl().BulletWorld().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject& source = *objects[i];
        Copy* c = Current(source);
        // These settle how the object was built and inserted, so a difference retires the copy and
        // a new one is made.
        if (c && (c->sourceShape != source.getCollisionShape() || c->sourcePieces != PiecesOf(source.getCollisionShape()) ||
                  c->object->getCollisionFlags() != source.getCollisionFlags())) {
            Remove(*c);
            c = nullptr;
        }
        if (!c) c = MakeCopy(source);
        c->seen = epoch_;
        if (const WorldObject* w = WorldImpl::Owner(&source)) c->tag.layer = w->layer;
        if (auto* rb = btRigidBody::upcast(c->object.get())) {
            const btRigidBody* body = btRigidBody::upcast(&source);
            rb->setLinearVelocity(body->getLinearVelocity());
            rb->setAngularVelocity(body->getAngularVelocity());
        }
        // Only what differs is touched: a box updated moves a still object
        // into the broad phase's moving set, which would make the replay's
        // steps dearer than the game's.
        const bool placed = c->object->getWorldTransform() == source.getWorldTransform();
        if (!placed) c->object->setWorldTransform(source.getWorldTransform());
        c->object->setInterpolationWorldTransform(source.getInterpolationWorldTransform());
        c->activation = source.getActivationState();
        // A copy that enters gets its box from the insertion; one already inside needs a new box
        // only when it was moved.
        if (!c->inWorld) Add(*c);
        else if (!placed) world_->updateSingleAabb(c->object.get());
        if (c->object->getActivationState() != c->activation) c->object->forceActivationState(c->activation);
    }
    // Anything not stamped with this epoch is gone from the game's world or was replaced above.
    for (auto& c : copies_)
        if (c->inWorld && c->seen != epoch_) Remove(*c);
}

int PhysicsReplay::Pairs() const { return world_->getPairCache()->getNumOverlappingPairs(); }

int PhysicsReplay::Objects() const { return world_->getNumCollisionObjects(); }

// The sink is global, so one recorder listens at a time and turning any off silences the log. Ops
// logged so far stay until Replay.
void PhysicsReplay::Record(bool on) {
    recording_ = on;
    engine::detail::BulletCallLog::sink = on ? this : nullptr;
}

// The new copy stays outside until Replay reaches this op. Later calls in the frame find it
// through Current, while earlier ops keep pointing at the old copy.
void PhysicsReplay::Entered(const btCollisionObject& o) {
    Op op{};
    op.kind = OpKind::Enter;
    op.copy = MakeCopy(o);
    ops_.push_back(op);
}

void PhysicsReplay::Leaving(const btCollisionObject& o) {
    if (Copy* c = Current(o)) {
        Op op{};
        op.kind = OpKind::Leave;
        op.copy = c;
        ops_.push_back(op);
    }
}

void PhysicsReplay::Moved(const btCollisionObject& o) {
    if (Copy* c = Current(o)) {
        Op op{};
        op.kind = OpKind::Move;
        op.copy = c;
        // The pose is taken now, because the object may have moved on by the time of the replay.
        op.a = o.getWorldTransform();
        op.triggers = c->tag.dynamic;  // a dynamic body takes the pose as its interpolation pose too
        ops_.push_back(op);
    }
}

void PhysicsReplay::Reshaped(const btCollisionObject& o) {
    Copy* c = Current(o);
    if (!c) return;
    // A body's rebuilt compound: the copy's is rebuilt from it now (this
    // frame's earlier calls on it are not replayed with the old one, which
    // costs nothing that counts); the replay refreshes its pairs.
    const btCollisionShape* s = o.getCollisionShape();
    if (s->isCompound() && c->shape->isCompound() && c->shape != s) {
        // The old pieces' clones stay in c->shapes until the copy goes; only the compound lets go
        // of them.
        auto* mine = static_cast<btCompoundShape*>(c->shape);
        while (mine->getNumChildShapes() > 0) mine->removeChildShapeByIndex(mine->getNumChildShapes() - 1);
        const auto* theirs = static_cast<const btCompoundShape*>(s);
        for (int i = 0; i < theirs->getNumChildShapes(); ++i)
            mine->addChildShape(theirs->getChildTransform(i), Clone(*theirs->getChildShape(i), c->shapes));
        // Keeps the next Mirror from taking the rebuilt compound for a changed one and copying it
        // again.
        c->sourcePieces = PiecesOf(s);
    }
    Op op{};
    op.kind = OpKind::Refresh;
    op.copy = c;
    const WorldObject* w = WorldImpl::Owner(&o);
    // The layer travels in the op so that calls logged earlier are replayed under the old one.
    op.layer = w ? w->layer : c->tag.layer;
    ops_.push_back(op);
}

void PhysicsReplay::Activated(const btCollisionObject& o) {
    if (Copy* c = Current(o)) {
        Op op{};
        op.kind = OpKind::Activate;
        op.copy = c;
        op.layer = o.getActivationState();
        ops_.push_back(op);
    }
}

void PhysicsReplay::Swept(const btCollisionObject& mover, const btTransform& from, const btTransform& to) {
    if (Copy* c = Current(mover)) {
        Op op{};
        op.kind = OpKind::Sweep;
        op.copy = c;
        op.a = from;
        op.b = to;
        ops_.push_back(op);
    }
}

// No pose is logged: the test runs wherever the ops before it have put the copy.
void PhysicsReplay::Touched(const btCollisionObject& mover) {
    if (Copy* c = Current(mover)) {
        Op op{};
        op.kind = OpKind::Touch;
        op.copy = c;
        ops_.push_back(op);
    }
}

// The caller's shape may be gone by the replay, so a clone is stored, pieces included, and
// queryShapes_ owns it until the next Mirror.
void PhysicsReplay::Overlapped(const btCollisionShape& shape, const btTransform& pose, uint32_t mask, bool triggers) {
    std::vector<std::unique_ptr<btCollisionShape>> keep;
    btCollisionShape* copy = Clone(shape, keep);
    for (auto& k : keep) queryShapes_.push_back(std::move(k));
    Op op{};
    op.kind = OpKind::Overlap;
    op.shape = copy;
    op.a = pose;
    op.mask = mask;
    op.triggers = triggers;
    ops_.push_back(op);
}

void PhysicsReplay::Rayed(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers) {
    Op op{};
    op.kind = OpKind::Ray;
    op.a.setOrigin(from);
    op.b.setOrigin(to);
    op.mask = mask;
    op.triggers = triggers;
    ops_.push_back(op);
}

void PhysicsReplay::Stepped(float seconds) {
    Op op{};
    op.kind = OpKind::Step;
    op.seconds = seconds;
    ops_.push_back(op);
}

// Runs the ops in the order logged, which matters since a Sweep or Touch meets the world as the
// ops before it left it. Returns how many were logged, those skipped included, and empties the
// list for the next frame.
int PhysicsReplay::Replay() {
    const Layers& layers = filter_->layers;
    for (const Op& op : ops_) {
        switch (op.kind) {
        case OpKind::Enter: Add(*op.copy); break;
        case OpKind::Leave: Remove(*op.copy); break;
        case OpKind::Move:
            op.copy->object->setWorldTransform(op.a);
            if (op.triggers) op.copy->object->setInterpolationWorldTransform(op.a);
            // Outside the world there is no box to update; Add makes one later.
            if (op.copy->inWorld) world_->updateSingleAabb(op.copy->object.get());
            break;
        case OpKind::Refresh:
            // Layer first, then the compound's bounds, then the proxy: refreshing makes the proxy
            // anew from the shape's box and sends its pairs through the filter, which reads the
            // layer from the tag.
            op.copy->tag.layer = op.layer;
            if (op.copy->inWorld) {
                if (op.copy->shape->isCompound()) static_cast<btCompoundShape*>(op.copy->shape)->recalculateLocalAabb();
                world_->refreshBroadphaseProxy(op.copy->object.get());
            }
            break;
        case OpKind::Activate:
            // Stored as well as set, so that a copy outside the world gets it back when Add runs.
            op.copy->activation = op.layer;
            op.copy->object->forceActivationState(op.layer);
            break;
        case OpKind::Sweep: {
            // Bullet sweeps convex shapes only, so a mover with any other shape is passed over.
            if (!op.copy->inWorld || !op.copy->shape->isConvex()) break;
            Sweep cb(layers, op.copy->object.get(), op.a.getOrigin(), op.b.getOrigin());
            world_->convexSweepTest(static_cast<const btConvexShape*>(op.copy->shape), op.a, op.b, cb, 0.0f);
            break;
        }
        case OpKind::Touch: {
            if (!op.copy->inWorld) break;
            Touch cb(layers, op.copy->object.get());
            world_->contactTest(op.copy->object.get(), cb);
            break;
        }
        case OpKind::Overlap: {
            // Never added to the world: contactTest needs just a shape and a pose, and no tag is
            // read from the probe.
            btCollisionObject probe;
            probe.setCollisionShape(op.shape);
            probe.setWorldTransform(op.a);
            Overlap cb(op.mask, op.triggers);
            world_->contactTest(&probe, cb);
            break;
        }
        case OpKind::Ray: {
            Ray cb(op.a.getOrigin(), op.b.getOrigin(), op.mask, op.triggers);
            world_->rayTest(op.a.getOrigin(), op.b.getOrigin(), cb);
            break;
        }
        // One step of exactly this length, so the copied world keeps no leftover time between ops.
        case OpKind::Step: world_->stepSimulation(op.seconds, 0, op.seconds); break;
        }
    }
    const int n = static_cast<int>(ops_.size());
    ops_.clear();
    return n;
}

}  // namespace Bench
