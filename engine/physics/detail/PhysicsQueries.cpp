// Raycasts, overlap tests and the character mover's sweeps.
#include <algorithm>
#include <cmath>


#include "engine/physics/CharacterMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletCallLog.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/BulletTime.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Clock.h"
#include "engine/Engine.h"

namespace engine::detail {
namespace {

// Upper bound on a ray's length, so that an infinite maxDistance still gives a finite end point.
constexpr float kMaxRayLength = 1e5f;
// Overlap contacts up to this gap count as touching.
constexpr float kTouchTolerance = 1e-4f;

// The world object passes the query's filter at the broad phase; compound
// children are checked one by one when they report.
bool PassesObject(const WorldObject* o, uint32_t mask, bool triggers) {
    // A Child is represented by its body's compound, so it is reached through the Body entry and
    // must not report a second time here.
    if (!o || o->kind == EntryKind::Inert || o->kind == EntryKind::Child) return false;
    if (o->kind == EntryKind::Trigger && !triggers) return false;
    if (o->kind == EntryKind::Body) return true;
    return (LayerBit(o->layer) & mask) != 0;
}

// The collider that reported, or null when it fails the layer mask.
Collider* ReportingCollider(const WorldObject* o, int index, uint32_t mask) {
    // Only a body needs the child index, because its compound stands for several colliders. Other
    // kinds pass -1.
    Collider* c = WorldImpl::ColliderFor(o, o && o->kind == EntryKind::Body ? index : -1);
    if (!c) return nullptr;
    if (o->kind == EntryKind::Body) {
        const ColliderEntry* ce = static_cast<const BodyEntry*>(o)->children[static_cast<size_t>(index)];
        if ((LayerBit(ce->layer) & mask) == 0) return nullptr;
    }
    return c;
}

// Keeps the nearest hit that passes the filter. needsCollision rejects whole objects, then
// addSingleResult checks the collider that was struck.
struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool triggers;
    Collider* hit = nullptr;
    btVector3 normal{0, 0, 0};

    RayCallback(uint32_t m, bool t) : mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesObject(WorldImpl::Owner(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask,
                            triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Children of one compound report in no fixed distance order, so a farther hit must not
        // replace a nearer one: after 0.4 has been stored, 0.6 is dropped.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const WorldObject* o = WorldImpl::Owner(r.m_collisionObject);
        // For a compound, Bullet puts the child index in m_triangleIndex, and that index selects
        // the entry in BodyEntry::children.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ReportingCollider(o, index, mask);
        if (!c) return m_closestHitFraction;
        // The fraction shrinks only after the collider has passed the mask. Storing it earlier
        // would let a masked-out child hide valid colliders behind it.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Collects distinct colliders straight into the caller's buffer. The return values carry nothing;
// the result is count and the first count slots.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    Collider** buffer;
    int length;
    int count = 0;
    uint32_t mask;
    bool triggers;

    OverlapCallback(const btCollisionObject* q, Collider** b, int len, uint32_t m, bool t)
        : query(q), buffer(b), length(len), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Once the buffer is full, the remaining objects are skipped before any narrow-phase work.
        if (count >= length) return false;
        return PassesObject(WorldImpl::Owner(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask,
                            triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (count >= length || cp.getDistance() > kTouchTolerance) return 0;
        // Bullet may hand over the pair in either order, so the probe's side is found by pointer,
        // and the child index is taken from the opposite side.
        const bool queryFirst = w0->getCollisionObject() == query;
        const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = ReportingCollider(WorldImpl::Owner(other), queryFirst ? index1 : index0, mask);
        if (!c) return 0;
        // One collider can produce several contact points, and a linear scan of the slots filled
        // so far keeps it from being listed twice.
        for (int i = 0; i < count; ++i)
            if (buffer[i] == c) return 0;
        buffer[count++] = c;
        return 0;
    }
};

}  // namespace

// Returns the nearest hit along dir, which need not be normalized. With origin 0, dir (0,0,2) and
// maxDistance 10, the ray ends at (0,0,10); a hit fraction of 0.25 then gives distance 2.5 and
// point (0,0,2.5).
std::optional<RaycastHit> WorldImpl::Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                             uint32_t mask, QueryTriggerInteraction q) {
    const float len = glm::length(dir);
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(len > 0) || !(maxDistance > 0)) return std::nullopt;
    Sync();
    const float dist = std::min(maxDistance, kMaxRayLength);
    const glm::vec3 d = dir / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
    RayCallback cb(mask, ReportsTriggers(q));
    {
        BulletTimeScope timed;
        world_->rayTest(from, to, cb);
    }
    if (BulletCallSink* log = BulletCallLog::sink) log->Rayed(from, to, mask, cb.triggers);
    if (!cb.hit) return std::nullopt;
    RaycastHit hit;
    // The fraction refers to the clamped length dist, not to maxDistance, so it has to be scaled
    // by dist.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + d * hit.distance;
    const float nl = static_cast<float>(cb.normal.length());
    // A zero-length normal is returned as zero rather than divided by its length.
    hit.normal = nl > 0 ? ToGlm(cb.normal / nl) : glm::vec3(0.0f);
    hit.collider = cb.hit;
    hit.rigidbody = AttachedBody(*cb.hit);
    return hit;
}

// Fills buffer with up to length distinct colliders touching the shape at pose and returns how
// many were written; later slots stay untouched. When more colliders overlap than fit, the order
// in which the world reports them decides which are kept.
int WorldImpl::Overlap(btCollisionShape& shape, const btTransform& pose, Collider** buffer, int length,
                       uint32_t mask, QueryTriggerInteraction q) {
    if (!buffer || length <= 0) return 0;
    Sync();
    // The probe lives on the stack and is never added to the world; contactTest only needs its
    // shape and transform.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb(&probe, buffer, length, mask, ReportsTriggers(q));
    {
        BulletTimeScope timed;
        world_->contactTest(&probe, cb);
    }
    if (BulletCallSink* log = BulletCallLog::sink) log->Overlapped(shape, pose, mask, cb.triggers);
    return cb.count;
}

// ---- the character mover -------------------------------------------------------

namespace {

// Finds the nearest surface that blocks the mover along one segment. It holds references to the
// world, entry and transform, so it must not outlive the call that builds it. Depenetrate reuses
// its needsCollision as a plain filter.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const WorldImpl& impl;
    const btCollisionObject* self;
    const ColliderEntry& mover;
    const Transform& moverTransform;
    // Unit direction of the sweep, so from and to must differ.
    btVector3 dir;
    Collider* hit = nullptr;

    SweepCallback(const WorldImpl& w, const ColliderEntry& m, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to),
          impl(w),
          self(m.object.get()),
          mover(m),
          moverTransform(m.collider->GetTransform()),
          dir((to - from).normalized()) {}

    // Cheap rejections first: the mover's own object above all (DESIGN.md:
    // rejecting it any later makes every sweep ~27x dearer).
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return false;
        const WorldObject* w = WorldImpl::Owner(o);
        if (!w || w->kind == EntryKind::Trigger || w->kind == EntryKind::Inert || w->kind == EntryKind::Child)
            return false;
        if (!impl.LayersCollide(mover.layer, w->layer)) return false;
        const Transform& t = w->kind == EntryKind::Body ? static_cast<const BodyEntry*>(w)->rb->GetTransform()
                                                         : static_cast<const ColliderEntry*>(w)->collider->GetTransform();
        // Objects parented under the mover travel with it and would otherwise block its own sweep.
        if (t.IsChildOf(moverTransform)) return false;
        // The counter avoids the pair lookup for movers that ignore nothing.
        if (mover.ignoreCount > 0 && impl.ObjectsIgnored(&mover, w)) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Moving away from (or along) a surface is never blocked by it; this
        // also lets a mover that starts inside something get out.
        if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
        const WorldObject* w = WorldImpl::Owner(r.m_hitCollisionObject);
        const int index = w && w->kind == EntryKind::Body && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = WorldImpl::ColliderFor(w, index);
        if (!c) return m_closestHitFraction;
        // needsCollision judged the body as a whole; the child that was struck can have its own
        // layer, parent and ignored pairs, so these are tested again for it.
        if (w->kind == EntryKind::Body) {
            const ColliderEntry* ce = static_cast<const BodyEntry*>(w)->children[static_cast<size_t>(index)];
            if (!impl.LayersCollide(mover.layer, ce->layer) || c->GetTransform().IsChildOf(moverTransform)) return m_closestHitFraction;
            if (mover.ignoreCount > 0 && ce->ignoreCount > 0 && impl.IsIgnored(*mover.collider, *c)) return m_closestHitFraction;
        }
        // State changes only from here on, so a rejected hit leaves the sweep open to surfaces
        // farther away.
        hit = c;
        m_closestHitFraction = r.m_hitFraction;
        m_hitCollisionObject = r.m_hitCollisionObject;
        m_hitNormalWorld = n;
        return r.m_hitFraction;
    }
};

}  // namespace

namespace {

// The deepest contact of the mover with something solid it collides with.
struct DepenetrationCallback : btCollisionWorld::ContactResultCallback {
    const SweepCallback& filter;
    const btCollisionObject* self;
    // Signed gap, negative when penetrating. It starts at the limit, so contacts with a gap at or
    // above that are ignored and normal stays zero.
    float deepest = 0;
    btVector3 normal{0, 0, 0};  // out of the other object, towards the mover

    DepenetrationCallback(const SweepCallback& f, float limit) : filter(f), self(f.self), deepest(limit) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.needsCollision(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const bool moverFirst = w0->getCollisionObject() == self;
        const btCollisionObject* other = moverFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const WorldObject* w = WorldImpl::Owner(other);
        // A body contact counts only if its child index resolves to a collider, which leaves out a
        // compound child that has none.
        if (w && w->kind == EntryKind::Body) {
            const int index = moverFirst ? index1 : index0;
            if (!WorldImpl::ColliderFor(w, index)) return 0;
        }
        if (cp.getDistance() < deepest) {
            deepest = cp.getDistance();
            // Bullet's normal points from B towards A. That is already towards the mover when the
            // mover is A; otherwise it is flipped.
            normal = moverFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

}  // namespace

// Pushes the mover out of its deepest contact, up to four times, then shifts the transform by the
// same amount. The entry must be a mover with a live object, because the collider is cast to
// CharacterMover unchecked.
void WorldImpl::Depenetrate(ColliderEntry& e) {
    btCollisionObject& o = *e.object;
    const float skin = static_cast<CharacterMover*>(e.collider)->SkinWidth();
    bool moved = false;
    for (int iteration = 0; iteration < 4; ++iteration) {
        const btVector3 origin = o.getWorldTransform().getOrigin();
        // The upward segment only gives the filter a valid direction; the contact test uses
        // needsCollision, which never reads it.
        SweepCallback filter(*this, e, origin, origin + btVector3(0, 1, 0));
        // Half a skin is the trigger, so a mover resting one full skin away is left alone and does
        // not jitter.
        DepenetrationCallback cb(filter, skin * 0.5f);
        {
            BulletTimeScope timed;
            world_->contactTest(&o, cb);
        }
        if (BulletCallSink* log = BulletCallLog::sink) log->Touched(o);
        // The normal is still zero when no contact was closer than the limit, so there is nothing
        // left to push out of.
        if (cb.normal.length2() < 1e-8f) break;
        btTransform pose = o.getWorldTransform();
        // Restores a full skin of clearance. With skin 0.08 and a gap of -0.02, the push is 0.10.
        pose.setOrigin(origin + cb.normal.normalized() * (skin - cb.deepest));
        o.setWorldTransform(pose);
        moved = true;
    }
    if (!moved) return;
    {
        BulletTimeScope timed;
        world_->updateSingleAabb(&o);
    }
    ObjectMoved(o);
    Transform& t = e.collider->GetTransform();
    // The object sits at the collider's centre while the transform holds the pivot, so the pivot
    // moves by the centre's change. If the centre goes from y 1.0 to 1.1, a pivot at y 0 goes to
    // 0.1.
    const glm::vec3 centre = t.TransformPoint(e.collider->Center());
    t.SetPosition(t.Position() + (ToGlm(o.getWorldTransform().getOrigin()) - centre));
    // Records this write as already applied, so that the stamp comparison in Move does not take it
    // for an outside change and sync again.
    e.stamp = t.ChangeStamp();
}

// Slides the mover along displacement and returns which sides were hit. It first brings the object
// up to date and pushes it clear, then sweeps up to four times, and finally writes the position to
// both the transform and the collision object.
uint32_t WorldImpl::Move(CharacterMover& mover, const glm::vec3& displacement) {
    ColliderEntry* ep = mover.entry_.get();
    if (!ep || ep->world != this) return kCollidedNone;
    // Pending work can change the entry's kind or its presence in the world, so it must run before
    // those are checked.
    if (ep->pending) ProcessPending();
    ColliderEntry& e = *ep;
    if (e.kind != EntryKind::Mover || !e.objectInWorld) return kCollidedNone;
    ++moveCount;

    Transform& t = mover.GetTransform();
    btCollisionObject& o = *e.object;
    if (t.ChangeStamp() != e.stamp) {
        SyncCollider(e);
        if (e.kind != EntryKind::Mover || !e.objectInWorld) return kCollidedNone;  // re-attached on a scale change
    }
    // A sweep that starts touching or inside something can pass through it
    // (placed by code, just enabled, pushed by another mover, or numeric
    // drift against very large boxes), so first push out to the skin. It
    // costs ~5% of a move: the contact test mostly finds the ground one skin away.
    Depenetrate(e);

    // Taken after the push-out, so that correction does not show up in the reported velocity.
    const glm::vec3 startPivot = t.Position();
    uint32_t flags = kCollidedNone;
    // A shorter displacement skips the sweep, but velocity and flags are still updated, both to
    // zero.
    if (glm::length(displacement) >= mover.MinMoveDistance()) {
        const auto* shape = static_cast<const btConvexShape*>(e.shape.get());
        const float skin = mover.SkinWidth();
        // Smallest upward normal component that still counts as ground: a 45 degree limit gives
        // about 0.707.
        const float groundCos = std::cos(glm::radians(std::clamp(mover.SlopeLimit(), 0.0f, 90.0f)));
        const btVector3 start = o.getWorldTransform().getOrigin();
        btVector3 pos = start;
        btVector3 remaining = ToBt(displacement);
        // Each pass spends part of the motion and slides the rest along the surface it hit. What
        // remains after the fourth pass is dropped.
        for (int iteration = 0; iteration < 4; ++iteration) {
            const float len = remaining.length();
            if (len < 1e-6f) break;
            // The sweep reaches one skin further, so that a free move never
            // ends closer to a surface than the skin.
            const btVector3 dir = remaining / len;
            const float reach = len + skin;
            const btVector3 sweepEnd = pos + dir * reach;
            SweepCallback cb(*this, e, pos, sweepEnd);
            // Identity rotation keeps the shape upright however the transform is turned.
            btTransform from(btQuaternion::getIdentity(), pos), to(btQuaternion::getIdentity(), sweepEnd);
            {
                BulletTimeScope timed;
                world_->convexSweepTest(shape, from, to, cb, 0.0f);
            }
            if (BulletCallSink* log = BulletCallLog::sink) log->Swept(o, from, to);
            // With len 1 and skin 0.08, reach is 1.08. A fraction of 0.5 puts the surface at 0.54,
            // so the mover travels 0.46 and 0.54 is left to slide.
            const float hitDistance = cb.hit ? cb.m_closestHitFraction * reach : reach;
            if (!cb.hit || hitDistance - skin >= len) {
                pos += remaining;
                break;
            }
            btVector3 n = cb.m_hitNormalWorld;
            const float nl = n.length();
            // A degenerate normal falls back to straight up, which is then classed as ground.
            n = nl > 0 ? n / nl : btVector3(0, 1, 0);
            // A surface already nearer than the skin gives zero travel, never a step backwards.
            const float travel = std::max(0.0f, hitDistance - skin);
            pos += dir * travel;
            // Flags add up over the passes, so one move can report both ground and a wall.
            if (n.y() >= groundCos) flags |= kCollidedBelow;
            else if (n.y() <= -groundCos) flags |= kCollidedAbove;
            else flags |= kCollidedSides;
            btVector3 left = remaining - dir * travel;
            // Removes the part that runs into the surface: (0.5,-0.5,0) on a floor with normal
            // (0,1,0) becomes (0.5,0,0).
            left -= n * left.dot(n);
            remaining = left;
        }
        const btVector3 moved = pos - start;
        // The object's path is applied to the pivot as an offset, so the distance between pivot
        // and centre is kept.
        t.SetPosition(startPivot + ToGlm(moved));
        btTransform pose = o.getWorldTransform();
        pose.setOrigin(pos);
        o.setWorldTransform(pose);
        {
            BulletTimeScope timed;
            world_->updateSingleAabb(&o);
        }
        ObjectMoved(o);
        e.stamp = t.ChangeStamp();
    }
    const float dt = Engine::HasCurrent() ? Engine::Current().GetClock().DeltaTime() : 0.0f;
    // Velocity comes from the distance actually covered, not the one requested, and is zero when
    // there is no engine or no time has passed.
    mover.velocity_ = dt > 0 ? (t.Position() - startPivot) / dt : glm::vec3(0.0f);
    mover.flags_ = flags;
    return flags;
}

}  // namespace engine::detail
