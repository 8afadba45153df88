/*
 * Keeps the enabled 2D colliders in a Box2D dynamic tree and answers circle and box overlap
 * queries on them; nothing is simulated here. OnEnable adds a collider to the current engine's 2D
 * world, which gives it an entry with a cached world shape and a tree proxy. A query first syncs
 * entries whose Transform stamp or layer has changed, then lets the tree find candidates by
 * bounding box, and finally filters and tests each one exactly. Three indices must agree: the
 * position in entries, the collider's index_, and the proxy's user data, which is that position
 * plus one.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// ---- colliders ------------------------------------------------------------------

namespace {
uint64_t g_collider2DSerial = 0;
}

bool Collider2D::RegisterBase() {
    return TypeRegistry::Component<Collider2D>("Collider2D")
        .Field("isTrigger", &Collider2D::isTrigger_)
        .Field("offset", &Collider2D::offset_);
}
bool CircleCollider2D::RegisterType() {
    return TypeRegistry::Component<CircleCollider2D>("CircleCollider2D")
        .Base<Collider2D>()
        .Field("radius", &CircleCollider2D::radius_);
}
bool BoxCollider2D::RegisterType() {
    return TypeRegistry::Component<BoxCollider2D>("BoxCollider2D").Base<Collider2D>().Field("size", &BoxCollider2D::size_);
}
LR_REGISTER_TYPE(Collider2D::RegisterBase());
LR_REGISTER_TYPE(CircleCollider2D::RegisterType());
LR_REGISTER_TYPE(BoxCollider2D::RegisterType());

Collider2D::Collider2D() : serial_(++g_collider2DSerial) {}

Collider2D::~Collider2D() {
    // The derived part is already destroyed, so Shape() must not be called on this collider.
    // Remove keeps to that: it refreshes only the entry that moves into the gap, which belongs to
    // another collider.
    if (world_) world_->Remove(*this);
}

void Collider2D::OnEnable() { Engine::Current().Physics().World2D().Add(*this); }

void Collider2D::OnDisable() {
    if (world_) world_->Remove(*this);
}

Collider2D::Shape2D CircleCollider2D::Shape() const {
    Shape2D s;
    s.circle = true;
    s.radius = radius_;
    return s;
}

Collider2D::Shape2D BoxCollider2D::Shape() const {
    Shape2D s;
    s.circle = false;
    s.size = size_;
    return s;
}

// ---- the world ----------------------------------------------------------------------

struct PhysicsWorld2D::Impl {
    // The cached world-space state of one collider. Only the shape selected by `circle` is
    // current; both are held by value, so an entry can be copied when Remove fills a gap.
    struct Entry {
        Collider2D* collider = nullptr;
        int proxy = -1;
        bool circle = true;
        b2CircleShape circleShape;
        b2PolygonShape boxShape;
        b2Transform xf;
        float depth = 0;
        int layer = 0;

        const b2Shape& Shape() const {
            return circle ? static_cast<const b2Shape&>(circleShape) : static_cast<const b2Shape&>(boxShape);
        }
    };

    b2DynamicTree tree;
    std::vector<Entry> entries;  // index = Collider2D::index_

    // Recomputes the world shape of entry i from its Transform.
    void Refresh(size_t i) {
        Entry& e = entries[i];
        Collider2D& c = *e.collider;
        const Transform& t = c.GetTransform();
        // The offset goes through the full Transform, so it is scaled and rotated with the object,
        // and a tilted object can change the depth taken from p.z below.
        const glm::vec3 p = t.TransformPoint(glm::vec3(c.Offset(), 0.0f));
        const glm::vec3 scale = glm::abs(t.LossyScale());
        const glm::vec3 xAxis = t.Rotation() * glm::vec3(1, 0, 0);
        // The angle is the direction of the rotated X axis as seen in the XY plane. A turn of 90
        // degrees about Z maps (1, 0, 0) to (0, 1, 0), and atan2(1, 0) is pi / 2.
        const float angle = std::atan2(xAxis.y, xAxis.x);
        const Collider2D::Shape2D s = c.Shape();
        e.circle = s.circle;
        e.xf.Set(b2Vec2(p.x, p.y), angle);
        if (s.circle) {
            e.circleShape.m_p.SetZero();
            // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5
            // with scale (2, 3) gives 1.5. The lower limit keeps a zero radius or scale from
            // giving an empty shape.
            e.circleShape.m_radius = std::max(std::fabs(s.radius) * std::max(scale.x, scale.y), 1e-4f);
        } else {
            // SetAsBox takes half extents: size (1, 2) with scale (2, 3) gives 1 and 3.
            e.boxShape.SetAsBox(std::max(std::fabs(s.size.x) * scale.x * 0.5f, 1e-4f),
                                std::max(std::fabs(s.size.y) * scale.y * 0.5f, 1e-4f));
        }
        e.depth = p.z;
        e.layer = c.GetSceneObject().Layer();
        b2AABB aabb;
        e.Shape().ComputeAABB(&aabb, e.xf, 0);
        // The user data is the index plus one, so entry 0 does not look like a null pointer;
        // QueryCallback subtracts it again. MoveProxy leaves the user data alone, so an entry
        // whose index changes needs a new proxy.
        if (e.proxy < 0) e.proxy = tree.CreateProxy(aabb, reinterpret_cast<void*>(i + 1));
        else tree.MoveProxy(e.proxy, aabb, b2Vec2_zero);
        // Marks the entry as up to date. The collider's setters for offset and shape reset the
        // stamp to 0, so that Sync sees a difference and comes back here.
        c.stamp_ = t.ChangeStamp();
    }

    void Sync() {
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            // The layer is compared on its own because queries filter by the copy cached in the
            // entry.
            if (e.collider->stamp_ != e.collider->GetTransform().ChangeStamp() ||
                e.layer != e.collider->GetSceneObject().Layer())
                Refresh(i);
        }
    }

    struct Query {
        Impl* impl;
        const b2Shape* shape;
        b2Transform xf;
        const ContactFilter2D* filter;
        Collider2D** buffer;
        int length;
        int count = 0;

        // The tree calls this for each proxy whose box overlaps the query's. Returning true goes
        // on to the next candidate, false ends the search, so the cheap filters run before the
        // exact shape test.
        bool QueryCallback(int32 proxyId) {
            const size_t i = reinterpret_cast<size_t>(impl->tree.GetUserData(proxyId)) - 1;
            const Entry& e = impl->entries[i];
            if ((LayerBit(e.layer) & filter->layerMask) == 0) return true;
            if (e.depth < filter->minDepth || e.depth > filter->maxDepth) return true;
            // The trigger flag is read live from the collider, which is why SetIsTrigger does not
            // reset the stamp.
            if (e.collider->IsTrigger() && !filter->useTriggers) return true;
            if (!b2TestOverlap(shape, 0, &e.Shape(), 0, xf, e.xf)) return true;
            buffer[count++] = e.collider;
            // Stops once the buffer is full. Hits arrive in tree order, so a short buffer does not
            // hold the nearest ones.
            return count < length;
        }
    };

    int Run(const b2Shape& shape, const b2Transform& xf, const ContactFilter2D& filter, Collider2D** buffer,
            int length) {
        // Also guarantees room for the first hit, since the callback writes before it checks the
        // count.
        if (!buffer || length <= 0) return 0;
        Sync();
        Query q{this, &shape, xf, &filter, buffer, length};
        b2AABB aabb;
        shape.ComputeAABB(&aabb, xf, 0);
        tree.Query(&q, aabb);
        return q.count;
    }
};

PhysicsWorld2D::PhysicsWorld2D() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Colliders may outlive the world; clearing world_ keeps their OnDisable and destructor from
    // calling into it.
    for (auto& e : impl_->entries) {
        e.collider->world_ = nullptr;
        e.collider->index_ = -1;
    }
}

void PhysicsWorld2D::Add(Collider2D& c) {
    // Adding twice is harmless: a collider that is already in a world stays there.
    if (c.world_) return;
    c.world_ = this;
    c.index_ = static_cast<int>(impl_->entries.size());
    impl_->entries.emplace_back();
    impl_->entries.back().collider = &c;
    // The new entry has proxy -1, so this creates its proxy.
    impl_->Refresh(impl_->entries.size() - 1);
}

void PhysicsWorld2D::Remove(Collider2D& c) {
    if (c.world_ != this) return;
    auto& entries = impl_->entries;
    const size_t i = static_cast<size_t>(c.index_);
    impl_->tree.DestroyProxy(entries[i].proxy);
    // Fills the gap with the last entry instead of shifting the rest, so just one other index
    // changes. With entries A, B, C, removing A leaves C, B. The last entry itself needs no move.
    if (i + 1 != entries.size()) {
        entries[i] = entries.back();
        entries[i].collider->index_ = static_cast<int>(i);
        // The moved entry's proxy carries its index as user data: re-create it.
        impl_->tree.DestroyProxy(entries[i].proxy);
        entries[i].proxy = -1;
        impl_->Refresh(i);
    }
    entries.pop_back();
    c.world_ = nullptr;
    c.index_ = -1;
}

void PhysicsWorld2D::SyncTransforms() { impl_->Sync(); }
int PhysicsWorld2D::ColliderCount() const { return static_cast<int>(impl_->entries.size()); }

int PhysicsWorld2D::OverlapCircle(const glm::vec2& point, float radius, const ContactFilter2D& filter,
                                  Collider2D** buffer, int bufferLength) {
    b2CircleShape circle;
    // A negative radius becomes 0, which tests a single point.
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf;
    xf.Set(b2Vec2(point.x, point.y), 0.0f);
    return impl_->Run(circle, xf, filter, buffer, bufferLength);
}

int PhysicsWorld2D::OverlapBox(const glm::vec2& point, const glm::vec2& size, float angleDegrees,
                               const ContactFilter2D& filter, Collider2D** buffer, int bufferLength) {
    b2PolygonShape box;
    // Takes the absolute full size and halves it; the minimum keeps the polygon from collapsing
    // when a side is 0.
    box.SetAsBox(std::max(std::fabs(size.x) * 0.5f, 1e-4f), std::max(std::fabs(size.y) * 0.5f, 1e-4f));
    b2Transform xf;
    xf.Set(b2Vec2(point.x, point.y), angleDegrees * b2_pi / 180.0f);
    return impl_->Run(box, xf, filter, buffer, bufferLength);
}

// ---- the static facade -----------------------------------------------------------------

namespace {
PhysicsWorld2D& Current2D() { return Engine::Current().Physics().World2D(); }
// Builds the filter for the overloads without one, taking the trigger choice from the world's
// setting at the time of the call. Overloads that receive a filter use its own useTriggers and
// ignore that setting.
ContactFilter2D MakeFilter(uint32_t mask, float minDepth, float maxDepth) {
    ContactFilter2D f;
    f.useTriggers = Current2D().QueriesHitTriggers();
    f.layerMask = mask;
    f.minDepth = minDepth;
    f.maxDepth = maxDepth;
    return f;
}
}  // namespace

bool Physics2D::QueriesHitTriggers() { return Current2D().QueriesHitTriggers(); }
void Physics2D::SetQueriesHitTriggers(bool hit) { Current2D().SetQueriesHitTriggers(hit); }

int Physics2D::OverlapCircle(const glm::vec2& point, float radius, Collider2D** buffer, int bufferLength,
                             uint32_t layerMask, float minDepth, float maxDepth) {
    return Current2D().OverlapCircle(point, radius, MakeFilter(layerMask, minDepth, maxDepth), buffer, bufferLength);
}

int Physics2D::OverlapBox(const glm::vec2& point, const glm::vec2& size, float angleDegrees, Collider2D** buffer,
                          int bufferLength, uint32_t layerMask, float minDepth, float maxDepth) {
    return Current2D().OverlapBox(point, size, angleDegrees, MakeFilter(layerMask, minDepth, maxDepth), buffer,
                                  bufferLength);
}

int Physics2D::OverlapCircle(const glm::vec2& point, float radius, const ContactFilter2D& filter,
                             Collider2D** buffer, int bufferLength) {
    return Current2D().OverlapCircle(point, radius, filter, buffer, bufferLength);
}

int Physics2D::OverlapBox(const glm::vec2& point, const glm::vec2& size, float angleDegrees,
                          const ContactFilter2D& filter, Collider2D** buffer, int bufferLength) {
    return Current2D().OverlapBox(point, size, angleDegrees, filter, buffer, bufferLength);
}

}  // namespace engine
