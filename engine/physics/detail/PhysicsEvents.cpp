// Trigger and collision events: collected from Bullet's contact manifolds
// after each step, diffed against the previous step, then dispatched.
#include <algorithm>
#include <exception>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/log/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletCallLog.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/BulletTime.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"

namespace engine::detail {
namespace {

// Solid contacts count as touching up to this gap (a small contact offset),
// so a body resting on the ground does not flicker
// in and out of contact; trigger overlaps need real penetration (gap <= 0).
constexpr float kCollisionSlop = 0.01f;

glm::vec3 VelocityOf(const WorldObject* o) {
    if (o->kind == EntryKind::Body) return static_cast<const BodyEntry*>(o)->preStepVelocity;
    if (o->kind == EntryKind::Mover) {
        const auto* e = static_cast<const ColliderEntry*>(o);
        return static_cast<const CharacterMover*>(e->collider)->Velocity();
    }
    if (o->ownerBody) return o->ownerBody->preStepVelocity;
    return glm::vec3(0.0f);
}

bool KeyLess(const PairRecord& x, const PairRecord& y) {
    return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
}

bool SameKey(const PairRecord& x, const PairRecord& y) { return x.keyA == y.keyA && x.keyB == y.keyB; }

}  // namespace

void WorldImpl::CollectPairs() {
    curPairs_.clear();
    foundContacts_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const WorldObject* w0 = Owner(m->getBody0());
        const WorldObject* w1 = Owner(m->getBody1());
        if (!w0 || !w1) continue;
        const bool trigger = w0->kind == EntryKind::Trigger || w1->kind == EntryKind::Trigger;
        const float threshold = trigger ? 0.0f : kCollisionSlop;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > threshold) continue;
            Collider* c0 = ColliderFor(w0, pt.m_index0);
            Collider* c1 = ColliderFor(w1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (!ignored_.empty() && IsIgnored(*c0, *c1)) continue;
            PairRecord r;
            const bool swap = c1->Serial() < c0->Serial();
            r.a = swap ? c1 : c0;
            r.b = swap ? c0 : c1;
            r.keyA = r.a->Serial();
            r.keyB = r.b->Serial();
            r.trigger = trigger;
            r.velA = VelocityOf(swap ? w1 : w0);
            r.velB = VelocityOf(swap ? w0 : w1);
            if (!trigger) {
                // m_normalWorldOnB points from body1 towards body0.
                const glm::vec3 n = ToGlm(pt.m_normalWorldOnB);
                ContactPoint& cp = foundContacts_.emplace_back();
                cp.point = ToGlm(pt.getPositionWorldOnB());
                cp.normal = swap ? -n : n;
                cp.separation = pt.getDistance();
                r.contactBegin = static_cast<uint32_t>(foundContacts_.size() - 1);
                r.contactCount = 1;
            }
            curPairs_.push_back(r);
        }
    }
    for (const auto& [c0, c1] : triggerHits_) {
        if (c0 == c1 || (!ignored_.empty() && IsIgnored(*c0, *c1))) continue;
        const bool swap = c1->Serial() < c0->Serial();
        PairRecord r;
        r.a = swap ? c1 : c0;
        r.b = swap ? c0 : c1;
        r.keyA = r.a->Serial();
        r.keyB = r.b->Serial();
        r.trigger = true;
        curPairs_.push_back(r);
    }
    // The records are large (room for contacts): sorted by their keys alone
    // and then copied once in that order, duplicates of a pair (one per
    // contact point, per manifold) merged on the way; equal keys keep the
    // order they were found in.
    // Serials and indices small enough (as they are but in a process that
    // has made millions of colliders) are packed into one number each, key A
    // above key B above the index, and sorted as plain numbers.
    constexpr int kIndexBits = 20, kKeyBits = 22;
    bool packs = curPairs_.size() < (size_t{1} << kIndexBits);
    for (size_t i = 0; packs && i < curPairs_.size(); ++i)
        packs = curPairs_[i].keyB < (uint64_t{1} << kKeyBits);  // keyA < keyB
    pairOrder_.clear();
    packedOrder_.clear();
    if (packs) {
        for (size_t i = 0; i < curPairs_.size(); ++i)
            packedOrder_.push_back(curPairs_[i].keyA << (kKeyBits + kIndexBits) | curPairs_[i].keyB << kIndexBits | i);
        std::sort(packedOrder_.begin(), packedOrder_.end());
        for (const uint64_t k : packedOrder_) pairOrder_.push_back({0, 0, static_cast<uint32_t>(k & ((1u << kIndexBits) - 1))});
    } else {
        for (size_t i = 0; i < curPairs_.size(); ++i)
            pairOrder_.push_back({curPairs_[i].keyA, curPairs_[i].keyB, static_cast<uint32_t>(i)});
        std::sort(pairOrder_.begin(), pairOrder_.end(), [](const PairOrder& x, const PairOrder& y) {
            if (x.keyA != y.keyA) return x.keyA < y.keyA;
            return x.keyB != y.keyB ? x.keyB < y.keyB : x.index < y.index;
        });
    }
    // A pair's contacts go to the end of the pair list's contacts; the
    // duplicates of one pair come one after another, so its contacts lie
    // together.
    sortedPairs_.clear();
    pairContacts_.clear();
    for (const PairOrder& k : pairOrder_) {
        const PairRecord& from = curPairs_[k.index];
        PairRecord* into = nullptr;
        if (!sortedPairs_.empty() && SameKey(sortedPairs_.back(), from)) {
            into = &sortedPairs_.back();
        } else {
            into = &sortedPairs_.emplace_back(from);
            into->contactCount = 0;
        }
        if (from.contactCount > 0 && into->contactCount < Collision::kMaxContacts) {
            if (into->contactCount == 0) into->contactBegin = static_cast<uint32_t>(pairContacts_.size());
            pairContacts_.push_back(foundContacts_[from.contactBegin]);
            ++into->contactCount;
        }
    }
    curPairs_.swap(sortedPairs_);
    curTriggerKeys_.Reset(curPairs_.size());
    for (const PairRecord& r : curPairs_)
        if (r.trigger) curTriggerKeys_.Insert(r.keyA, r.keyB);
}

namespace {

bool AnyHearsStay(const SceneObject& o) { return o.AnyComponentHearsTriggerStay(); }

}  // namespace

// Whether a component that would receive this collider's stay events (on its
// object, or on its body's object) may listen to them. Components start out
// as listeners; each kind that does not override the message drops out after
// its first one, so an overlap nobody listens to costs this walk and no event.
bool WorldImpl::StayHeard(const Collider& c) const {
    const SceneObject& own = c.GetSceneObject();
    if (AnyHearsStay(own)) return true;
    const ColliderEntry* e = c.entry_.get();
    const BodyEntry* b = e ? e->body : nullptr;
    return b && &b->rb->GetSceneObject() != &own && AnyHearsStay(b->rb->GetSceneObject());
}

void WorldImpl::BuildEvents() {
    stepEvents_.clear();
    auto add = [this](EventType type, const PairRecord& p) {
        PendingEvent ev;
        ev.type = type;
        ev.a = p.a;
        ev.b = p.b;
        ev.velA = p.velA;
        ev.velB = p.velB;
        // Only this step's pairs carry contacts (a collision's enter).
        ev.contactCount = type == EventType::CollisionEnter ? p.contactCount : 0;
        for (int k = 0; k < ev.contactCount; ++k)
            ev.contacts[static_cast<size_t>(k)] = pairContacts_[p.contactBegin + static_cast<uint32_t>(k)];
        stepEvents_.push_back(ev);
    };
    size_t i = 0, j = 0;
    while (i < prevPairs_.size() || j < curPairs_.size()) {
        if (j < curPairs_.size() && (i >= prevPairs_.size() || KeyLess(curPairs_[j], prevPairs_[i]))) {
            add(curPairs_[j].trigger ? EventType::TriggerEnter : EventType::CollisionEnter, curPairs_[j]);
            ++j;
        } else if (i < prevPairs_.size() && (j >= curPairs_.size() || KeyLess(prevPairs_[i], curPairs_[j]))) {
            if (prevPairs_[i].trigger) add(EventType::TriggerExit, prevPairs_[i]);
            ++i;
        } else {
            const PairRecord& p = curPairs_[j];
            if (p.trigger && (StayHeard(*p.a) || StayHeard(*p.b))) add(EventType::TriggerStay, p);
            ++i;
            ++j;
        }
    }
}

void WorldImpl::PurgePairs(Collider& c) {
    std::erase_if(prevPairs_, [&](const PairRecord& r) {
        if (r.a != &c && r.b != &c) return false;
        if (r.trigger) {
            PendingEvent ev;
            ev.type = EventType::TriggerExit;
            ev.a = r.a;
            ev.b = r.b;
            leftEvents_.push_back(ev);
        }
        return true;
    });
}

void WorldImpl::Dispatch() {
    dispatch_.clear();
    dispatch_.insert(dispatch_.end(), leftEvents_.begin(), leftEvents_.end());
    leftEvents_.clear();
    dispatch_.insert(dispatch_.end(), stepEvents_.begin(), stepEvents_.end());
    stepEvents_.clear();
    for (size_t i = 0; i < dispatch_.size(); ++i) {
        Deliver(dispatch_[i], true);
        Deliver(dispatch_[i], false);
    }
    dispatch_.clear();
}

namespace {

bool Receives(const SceneObject& o) { return o.ActiveInHierarchy() && !o.IsDestroying(); }

}  // namespace

// Delivers one event to one side: the components of the receiving collider's
// object, then of its body's object when that is another one. Every handle is
// resolved again before each call, since a handler may deactivate or destroy
// anything.
void WorldImpl::Deliver(const PendingEvent& ev, bool sideA) {
    const Ref<Collider>& selfRef = sideA ? ev.a : ev.b;
    const Ref<Collider>& otherRef = sideA ? ev.b : ev.a;
    Collider* self = selfRef.Get();
    if (!self || !otherRef.Get() || !self->IsActiveAndEnabled() || !Receives(self->GetSceneObject())) return;

    Collision collision;
    if (ev.type == EventType::CollisionEnter) {
        collision.relativeVelocity = sideA ? ev.velB - ev.velA : ev.velA - ev.velB;
        collision.contactCount = ev.contactCount;
        for (int k = 0; k < ev.contactCount; ++k) {
            ContactPoint cp = ev.contacts[static_cast<size_t>(k)];
            if (!sideA) cp.normal = -cp.normal;
            collision.contacts[static_cast<size_t>(k)] = cp;
        }
    }

    auto callAll = [&](SceneObject& target) {
        const auto& comps = target.Components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Collider* me = selfRef.Get();
            Collider* other = otherRef.Get();
            if (!me || !other || !Receives(target)) return;
            Component* c = comps[i].get();
            if (!c->IsActiveAndEnabled()) continue;
            try {
                switch (ev.type) {
                case EventType::TriggerEnter: c->OnTriggerEnter(*other); break;
                case EventType::TriggerStay: c->OnTriggerStay(*other); break;
                case EventType::TriggerExit: c->OnTriggerExit(*other); break;
                case EventType::CollisionEnter:
                    collision.collider = other;
                    collision.thisCollider = me;
                    collision.rigidbody = AttachedBody(*other);
                    c->OnCollisionEnter(collision);
                    break;
                }
            } catch (const std::exception& e) {
                Log::Error(std::string("[Physics] Unhandled ex:: ") + e.what());
            }
        }
    };

    SceneObject& own = self->GetSceneObject();
    callAll(own);
    self = selfRef.Get();
    if (!self) return;
    Rigidbody* rb = AttachedBody(*self);
    if (rb && &rb->GetSceneObject() != &own && Receives(rb->GetSceneObject())) callAll(rb->GetSceneObject());
}

}  // namespace engine::detail

// ---- trigger overlaps ------------------------------------------------------------


namespace engine::detail {
namespace {

// The world whose step is running; the dispatcher's near callback has no
// context pointer of its own.
thread_local WorldImpl* t_stepping = nullptr;

struct Leaf {
    const btConvexShape* shape;
    btTransform xf;
    Collider* collider;
};

// The convex pieces of one side, or false when it has a concave piece.
template <size_t N>
bool LeavesOf(const btCollisionObject* o, const WorldObject* w, std::array<Leaf, N>& out, size_t& count) {
    count = 0;
    if (w->kind == EntryKind::Body) {
        const auto* b = static_cast<const BodyEntry*>(w);
        const btCompoundShape& cs = *b->compound;
        for (size_t i = 0; i < b->children.size(); ++i) {
            const btCollisionShape* s = cs.getChildShape(static_cast<int>(i));
            if (!s->isConvex() || count == N) return false;
            out[count++] = {static_cast<const btConvexShape*>(s), o->getWorldTransform() * cs.getChildTransform(static_cast<int>(i)),
                            b->children[i]->collider};
        }
        return true;
    }
    const btCollisionShape* s = o->getCollisionShape();
    if (!s->isConvex()) return false;
    out[count++] = {static_cast<const btConvexShape*>(s), o->getWorldTransform(), static_cast<const ColliderEntry*>(w)->collider};
    return true;
}

}  // namespace

// Pairs with a trigger need only a yes or no, not contact points: GJK on the
// shapes' cores against the sum of their margins answers that without the
// penetration-depth solver, which dominated the step when triggers overlap
// deeply (a segment trigger around every car). Concave shapes go the usual way.
//
// Two sides that neither moved nor changed since the last step (cars nobody
// drives, standing in a segment) overlap as they did then: the last step's
// pairs give the answer without a test. A dynamic body moves in every step.
bool WorldImpl::TriggerOverlap(const btCollisionObject* o0, const WorldObject* w0, const btCollisionObject* o1,
                               const WorldObject* w1) {
    std::array<Leaf, 16> a, b;
    size_t na = 0, nb = 0;
    if (!LeavesOf(o0, w0, a, na) || !LeavesOf(o1, w1, b, nb)) return false;
    if (Unchanged(*w0, *w1)) {
        for (size_t i = 0; i < na; ++i)
            for (size_t j = 0; j < nb; ++j)
                if (TouchedLastStep(*a[i].collider, *b[j].collider)) triggerHits_.emplace_back(a[i].collider, b[j].collider);
        return true;
    }
    for (size_t i = 0; i < na; ++i)
        for (size_t j = 0; j < nb; ++j) {
            btGjkEpaSolver2::sResults r;
            const btVector3 guess = b[j].xf.getOrigin() - a[i].xf.getOrigin();
            const bool separated = btGjkEpaSolver2::Distance(a[i].shape, a[i].xf, b[j].shape, b[j].xf, guess, r);
            const bool overlap = separated ? r.distance <= a[i].shape->getMargin() + b[j].shape->getMargin()
                                           : r.status == btGjkEpaSolver2::sResults::Penetrating;
            if (overlap) triggerHits_.emplace_back(a[i].collider, b[j].collider);
        }
    return true;
}

bool WorldImpl::TouchedLastStep(const Collider& a, const Collider& b) const {
    const uint64_t ka = std::min(a.Serial(), b.Serial()), kb = std::max(a.Serial(), b.Serial());
    return prevTriggerKeys_.Contains(ka, kb);
}

void WorldImpl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const WorldObject* w0 = Owner(o0);
    const WorldObject* w1 = Owner(o1);
    WorldImpl* self = t_stepping;
    if (self && w0 && w1 && (w0->kind == EntryKind::Trigger || w1->kind == EntryKind::Trigger)) {
        // Bullet's own check (needsCollision) skips a pair whose sides both
        // sleep; here a still pair keeps its last answer (TriggerOverlap)
        // and one that changed is tested, asleep or not.
        if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) return;
        if (self->TriggerOverlap(o0, w0, o1, w1)) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void WorldImpl::SimulateStep(float seconds) {
    triggerHits_.clear();
    t_stepping = this;
    struct Reset {
        ~Reset() { t_stepping = nullptr; }
    } reset;
    if (BulletCallSink* log = BulletCallLog::sink) log->Stepped(seconds);
    BulletTimeScope timed;
    world_->stepSimulation(seconds, 0, seconds);
}

}  // namespace engine::detail
