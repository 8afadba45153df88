/*
 * Keeps the list of collider pairs that must not collide and applies it to Bullet's overlapping
 * pairs. IgnoreCollision edits the list and then drops or refreshes the Bullet pair, while the
 * broad-phase filter asks ObjectsIgnored through PairAllowed. Each entry's ignoreCount must change
 * together with the list, since a zero count makes IsIgnored answer without reading it.
 */
#include "engine/physics/detail/WorldImpl.h"

#include <algorithm>

#include "engine/physics/detail/EntryUtil.h"

namespace engine::detail {

bool WorldImpl::IsIgnored(const Collider& a, const Collider& b) const {
    if (ignored_.empty()) return false;
    // Pairs are only ignored while both are in the world, each counting its
    // ignores: most contacts are between colliders that have none.
    const ColliderEntry* ea = a.entry_.get();
    const ColliderEntry* eb = b.entry_.get();
    if (!ea || !eb || ea->ignoreCount == 0 || eb->ignoreCount == 0) return false;
    // Ordering the serials makes the key symmetric: 9 and 4 give (4, 9) whichever comes first.
    const uint64_t ka = std::min(a.Serial(), b.Serial()), kb = std::max(a.Serial(), b.Serial());
    for (const IgnoredPair& p : ignored_)
        if (p.keyA == ka && p.keyB == kb) return true;
    return false;
}

btCollisionObject* WorldImpl::BulletObjectOf(ColliderEntry& e) {
    // A child has no object in the world, so siblings share their body's.
    if (e.kind == EntryKind::Child) return e.body ? e.body->body.get() : nullptr;
    return e.objectInWorld ? e.object.get() : nullptr;
}

// True only if every collider of one object ignores every collider of the other. With three
// children against one static, two ignored pairs still keep the object pair alive.
bool WorldImpl::ObjectsIgnored(const WorldObject* a, const WorldObject* b) const {
    if (ignored_.empty()) return false;
    auto collidersOf = [](const WorldObject* o, const ColliderEntry* const*& begin, size_t& count,
                          const ColliderEntry*& single) {
        if (o->kind == EntryKind::Body) {
            const auto* body = static_cast<const BodyEntry*>(o);
            begin = body->children.data();
            count = body->children.size();
        } else {
            // Stored in the caller's variable because begin still points at it after the lambda
            // returns.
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
    // Stops a repeated call from listing a pair twice or counting it twice.
    if (IsIgnored(a, b) == ignore) return;
    // Gives queued colliders their current kind and object before BulletObjectOf looks at them.
    ProcessPending();
    if (ignore) {
        ignored_.push_back({std::min(a.Serial(), b.Serial()), std::max(a.Serial(), b.Serial())});
        ++ea->ignoreCount;
        ++eb->ignoreCount;
        btCollisionObject* oa = BulletObjectOf(*ea);
        btCollisionObject* ob = BulletObjectOf(*eb);
        // The filter is asked only when a pair is added, so an existing one is removed by hand.
        // Two children of one body give oa == ob and have no pair.
        if (oa && ob && oa != ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle() &&
            ObjectsIgnored(Owner(oa), Owner(ob)))
            world_->getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                          dispatcher_.get());
    } else {
        const uint64_t ka = std::min(a.Serial(), b.Serial()), kb = std::max(a.Serial(), b.Serial());
        std::erase_if(ignored_, [&](const IgnoredPair& p) { return p.keyA == ka && p.keyB == kb; });
        --ea->ignoreCount;
        --eb->ignoreCount;
        // Re-entering one side in the broad phase is enough to find the pair again.
        RefreshPairs(BulletObjectOf(*ea));
    }
}

void WorldImpl::ForgetIgnores(ColliderEntry& e) {
    if (e.ignoreCount == 0) return;
    const uint64_t key = e.collider->Serial();
    for (ColliderEntry* other : colliders_) {
        if (other == &e || other->ignoreCount == 0) continue;
        // Needs the list and e.ignoreCount still intact, so both are cleared only after this loop.
        if (IsIgnored(*e.collider, *other->collider)) --other->ignoreCount;
    }
    std::erase_if(ignored_, [key](const IgnoredPair& p) { return p.keyA == key || p.keyB == key; });
    e.ignoreCount = 0;
}

}  // namespace engine::detail
