/*
 * Copies the collision objects of a live game world into a second Bullet world and runs that one
 * on its own. The constructor borrows the shapes, tags each copy and hangs a car's parts on its
 * capsule with a relative pose. Frame repeats Step, which sweeps and places each capsule, moves
 * its parts along and then steps the world once. The pair filter and the sweep both decide from
 * the tags which objects may meet.
 */
#include "bench/BulletBaseline.h"

#include <algorithm>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/Transform.h"

namespace Bench {

using engine::detail::BodyEntry;
using engine::detail::ColliderEntry;
using engine::detail::EntryKind;
using engine::detail::WorldImpl;
using engine::detail::WorldObject;

namespace {

const BulletBaseline::Tag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const BulletBaseline::Tag*>(o->getUserPointer()) : nullptr;
}

const engine::Transform& TransformOf(const WorldObject* w) {
    if (w->kind == EntryKind::Body) return static_cast<const BodyEntry*>(w)->rb->GetTransform();
    return static_cast<const ColliderEntry*>(w)->collider->GetTransform();
}

// The closest hit along a capsule's sweep, leaving out the capsule's own car
// and triggers, rejected before the narrow phase as any mover must.
struct CapsuleSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    int car;
    CapsuleSweep(const btCollisionObject* s, int c, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), car(c) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return false;
        const BulletBaseline::Tag* t = TagOf(o);
        return t && !t->trigger && t->car != car;
    }
};

}  // namespace

// The game world's pair rules: layers, a trigger pair needs something moving
// on one side, a solid pair a dynamic body, parts of one car never pair.
struct BulletBaseline::Filter : btOverlapFilterCallback {
    const WorldImpl* impl;
    explicit Filter(const WorldImpl& w) : impl(&w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Tag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Tag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        // A car index of -1 means no car, so two objects tagged -1 go on to the layer test, while
        // two tagged 2 stop here.
        if (a->car >= 0 && a->car == b->car) return false;
        if (!impl->LayersCollide(a->layer, b->layer)) return false;
        return (a->trigger || b->trigger) ? (a->moving || b->moving) : (a->dynamic || b->dynamic);
    }
};

BulletBaseline::BulletBaseline(engine::PhysicsWorld& game) {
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
    // Bullet now refreshes only the boxes of active objects during a step, so whatever Step moves
    // by hand needs its own updateSingleAabb.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<Filter>(impl);
    // Set before the first object is added, because the broad phase makes pairs at insertion and
    // asks this filter then.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());

    const btCollisionObjectArray& source = impl.BulletWorld().getCollisionObjectArray();
    const int n = source.size();
    tags_.resize(static_cast<size_t>(n));  // never resized again: objects point into it
    objects_.reserve(static_cast<size_t>(n));

    // Capsules first, so every carried part can find its car.
    std::vector<const engine::Transform*> carTransforms;
    // Objects without an owner are left out, so this list can be shorter than tags_ but never
    // longer.
    std::vector<const btCollisionObject*> order;
    for (int i = 0; i < n; ++i)
        if (const WorldObject* w = WorldImpl::Owner(source[i]); w && w->kind == EntryKind::Mover) order.push_back(source[i]);
    for (int i = 0; i < n; ++i)
        if (const WorldObject* w = WorldImpl::Owner(source[i]); w && w->kind != EntryKind::Mover) order.push_back(source[i]);

    bool first = true;
    for (size_t i = 0; i < order.size(); ++i) {
        const btCollisionObject* src = order[i];
        const WorldObject* w = WorldImpl::Owner(src);
        Tag& tag = tags_[i];
        tag.layer = w->layer;
        tag.trigger = w->kind == EntryKind::Trigger;
        tag.dynamic = w->dynamic;
        tag.moving = w->hasBody;
        const engine::Transform& t = TransformOf(w);
        for (size_t c = 0; c < carTransforms.size() && tag.car < 0; ++c)
            if (t.IsChildOf(*carTransforms[c])) tag.car = static_cast<int>(c);

        std::unique_ptr<btCollisionObject> copy;
        if (const btRigidBody* body = btRigidBody::upcast(src)) {
            const btScalar inv = body->getInvMass();
            // Bullet keeps the inverse mass but is built from the mass: 0.5 gives 2, and 0 stays
            // 0. The motion state is null, so the pose is set by hand below.
            btRigidBody::btRigidBodyConstructionInfo ci(inv > 0 ? 1 / inv : 0, nullptr,
                                                        const_cast<btCollisionShape*>(body->getCollisionShape()),
                                                        inv > 0 ? btVector3(1, 1, 1) : btVector3(0, 0, 0));
            auto rb = std::make_unique<btRigidBody>(ci);
            rb->setLinearVelocity(body->getLinearVelocity());
            rb->setAngularVelocity(body->getAngularVelocity());
            rb->setLinearFactor(body->getLinearFactor());
            rb->setAngularFactor(body->getAngularFactor());
            copy = std::move(rb);
            ++bodies_;
        } else {
            copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(const_cast<btCollisionShape*>(src->getCollisionShape()));
            if (tag.trigger) ++triggers_;
            else if (w->kind != EntryKind::Mover) ++colliders_;
        }
        copy->setCollisionFlags(src->getCollisionFlags());
        copy->setWorldTransform(src->getWorldTransform());
        copy->setInterpolationWorldTransform(src->getWorldTransform());
        // Tag, flags and pose must be in place before the object is added: the filter reads the
        // tag at insertion, and the flags settle whether addRigidBody treats the body as static.
        copy->setUserPointer(&tag);
        if (auto* rb = btRigidBody::upcast(copy.get())) {
            world_->addRigidBody(rb, -1, -1);
            // Done after the add, since addRigidBody writes the world's gravity over a non-static
            // body's own.
            if (!(rb->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) && rb->getInvMass() > 0)
                rb->setGravity(btRigidBody::upcast(src)->getGravity());
            else
                rb->setGravity(btVector3(0, 0, 0));
        } else {
            world_->addCollisionObject(copy.get(), -1, -1);
        }
        // Also after the add, which puts static bodies to sleep.
        copy->forceActivationState(src->getActivationState());

        const float z = src->getWorldTransform().getOrigin().z();
        if (w->kind != EntryKind::Mover && w->kind == EntryKind::Static && !tag.moving && tag.car < 0) {
            // The first piece of still scenery seeds both ends: z of 10, -5 and 40 give -5 to 40.
            // With none, both stay 0 and Step never wraps a car.
            zMin_ = first ? z : std::min(zMin_, z);
            zMax_ = first ? z : std::max(zMax_, z);
            first = false;
        }
        if (w->kind == EntryKind::Mover) {
            // Set only after the capsule was added, which is soon enough: its parts come later in
            // the order, so the filter sees the index when they enter.
            tag.car = static_cast<int>(cars_.size());
            carTransforms.push_back(&t);
            const auto* mover = static_cast<const engine::CharacterMover*>(static_cast<const ColliderEntry*>(w)->collider);
            const glm::vec3 v = mover->Velocity();
            cars_.push_back(Car{copy.get(), btVector3(v.x, 0, v.z), {}});
        } else if (tag.car >= 0) {
            Car& car = cars_[static_cast<size_t>(tag.car)];
            // The part's pose as seen from the capsule: unrotated, a capsule at z 100 and a part
            // at z 102 store z 2, and Step puts the part at 132 when the capsule reaches 130.
            car.carried.push_back({copy.get(), car.capsule->getWorldTransform().inverse() * copy->getWorldTransform()});
        }
        objects_.push_back(std::move(copy));
    }
}

BulletBaseline::~BulletBaseline() {
    // Bullet holds raw pointers, and objects_ is destroyed before world_, so the objects must
    // leave the world first.
    for (auto& o : objects_) {
        if (auto* rb = btRigidBody::upcast(o.get())) world_->removeRigidBody(rb);
        else world_->removeCollisionObject(o.get());
    }
}

void BulletBaseline::Frame(int steps, float seconds) {
    for (int i = 0; i < steps; ++i) Step(seconds);
}

void BulletBaseline::Step(float seconds) {
    // Cars that drive past the far end of the road come round to its start,
    // so the traffic stays as dense as it was.
    const float span = zMax_ - zMin_;
    // Cars move one after another, so each sweep meets the earlier cars where they have just
    // arrived and the later ones where they were.
    for (size_t c = 0; c < cars_.size(); ++c) {
        Car& car = cars_[c];
        btTransform pose = car.capsule->getWorldTransform();
        btVector3 from = pose.getOrigin();
        // With a road from 0 to 500, z 510 becomes 10. The wrap comes before the end point is
        // worked out, so the sweep starts at the new place and doesn't cross the whole road.
        if (span > 1 && from.z() > zMax_) from.setZ(from.z() - span);
        const btVector3 to = from + car.velocity * seconds;
        CapsuleSweep sweep(car.capsule, static_cast<int>(c), from, to);
        const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        world_->convexSweepTest(static_cast<const btConvexShape*>(car.capsule->getCollisionShape()), a, b, sweep, 0);
        // A hit stops the capsule short: from z 10 to 11 with fraction 0.4 it ends at 10.4. The
        // velocity is kept, so it tries again next step.
        pose.setOrigin(sweep.hasHit() ? from.lerp(to, sweep.m_closestHitFraction) : to);
        car.capsule->setWorldTransform(pose);
        world_->updateSingleAabb(car.capsule);
        for (const Carried& part : car.carried) {
            part.object->setWorldTransform(pose * part.local);
            world_->updateSingleAabb(part.object);
        }
    }
    // Zero substeps makes Bullet take one step of exactly this length, with no time carried over.
    world_->stepSimulation(seconds, 0, seconds);
}

}  // namespace Bench
