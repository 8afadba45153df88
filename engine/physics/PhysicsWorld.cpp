/*
 * Forwards the public physics calls to a Bullet-backed WorldImpl for 3D and keeps a PhysicsWorld2D
 * beside it for 2D overlap queries. What this layer adds is range checks on layer numbers, the
 * turning of query arguments into temporary Bullet shapes, and the swap of both worlds in Restart.
 * The Check queries run through their Overlap counterparts, which all end in the one
 * WorldImpl::Overlap.
 */
#include "engine/physics/PhysicsWorld.h"


#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::WorldImpl>()), world2D_(std::make_unique<PhysicsWorld2D>()) {}
// Defaulted here, where WorldImpl and PhysicsWorld2D are complete types, as deleting them through
// unique_ptr requires.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float seconds) { impl_->Step(seconds); }
double PhysicsWorld::SimulatedTime() const { return impl_->simulatedTime; }
uint64_t PhysicsWorld::StepCount() const { return impl_->stepCount; }

glm::vec3 PhysicsWorld::Gravity() const { return impl_->Gravity(); }
void PhysicsWorld::SetGravity(const glm::vec3& g) { impl_->SetGravity(g); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) { impl_->SetLayerCollision(a, b, collide); }
bool PhysicsWorld::LayersCollide(int a, int b) const {
    // A layer outside 0 to 31 collides with nothing, and its number never reaches WorldImpl.
    return a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && impl_->LayersCollide(a, b);
}
uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? impl_->LayerMaskOf(layer) : 0;
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount) impl_->layerNames[static_cast<size_t>(layer)] = std::move(name);
}
const std::string& PhysicsWorld::LayerName(int layer) const {
    // Static, so the reference returned for an out-of-range layer stays valid. A reference to a
    // real name points into impl_ and dangles once Restart has replaced it.
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? impl_->layerNames[static_cast<size_t>(layer)] : none;
}
int PhysicsWorld::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty name, so without this test an empty query would match the first
    // of them. When two layers share a name, the lower index wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (impl_->layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}
uint32_t PhysicsWorld::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // Unknown names add no bit: names found at layers 8 and 10 give 0x500, and a list with no
        // known name gives 0, which selects no layer.
        if (layer >= 0) mask |= LayerBit(layer);
    }
    return mask;
}

bool PhysicsWorld::QueriesHitTriggers() const { return impl_->queriesHitTriggers_; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers_ = hit; }

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    impl_->ApplySettings(settings);
    // The 2D trigger setting lives in the other world, so WorldImpl cannot apply it.
    world2D_->SetQueriesHitTriggers(settings.queriesHitTriggers2D);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) { impl_->IgnoreCollision(a, b, ignore); }
bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const { return impl_->IsIgnored(a, b); }

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggerInteraction triggers) {
    return impl_->Raycast(origin, direction, maxDistance, layerMask, triggers);
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, Collider** buffer, int bufferLength,
                                uint32_t layerMask, QueryTriggerInteraction triggers) {
    // A zero or negative radius becomes a tiny sphere, which makes the query behave almost like a
    // point test.
    btSphereShape shape(radius > 1e-5f ? radius : 1e-5f);
    return impl_->Overlap(shape, detail::ToBt(center, glm::quat(1, 0, 0, 0)), buffer, bufferLength, layerMask,
                          triggers);
}

int PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                             Collider** buffer, int bufferLength, uint32_t layerMask,
                             QueryTriggerInteraction triggers) {
    // Works per axis: half extents (-2, 0, 1) become (2, 0.00001, 1), so signs don't matter and a
    // flat box keeps some thickness.
    btBoxShape shape(detail::ToBt(glm::max(glm::abs(halfExtents), glm::vec3(1e-5f))));
    return impl_->Overlap(shape, detail::ToBt(center, glm::normalize(orientation)), buffer, bufferLength, layerMask,
                          triggers);
}

int PhysicsWorld::OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius, Collider** buffer,
                                 int bufferLength, uint32_t layerMask, QueryTriggerInteraction triggers) {
    const glm::vec3 axis = point1 - point0;
    const float len = glm::length(axis);
    // Bullet's capsule lies along Y, so it is turned from Y to the segment's direction. Coincident
    // points have no direction and would divide by zero; they keep the identity rotation.
    const glm::quat rot = len > 1e-6f ? glm::quat(glm::vec3(0, 1, 0), axis / len) : glm::quat(1, 0, 0, 0);
    // Bullet's height is the distance between the cap centres, not end to end as in ColliderShape.
    // Points (0,0,0) and (0,2,0) with radius 0.5 give height 2, centre (0,1,0) and 3 units
    // overall.
    btCapsuleShape shape(radius > 1e-5f ? radius : 1e-5f, len);
    return impl_->Overlap(shape, detail::ToBt((point0 + point1) * 0.5f, rot), buffer, bufferLength, layerMask,
                          triggers);
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                               QueryTriggerInteraction triggers) {
    // One slot is enough, since only whether the count is above zero matters.
    Collider* one = nullptr;
    return OverlapSphere(center, radius, &one, 1, layerMask, triggers) > 0;
}

bool PhysicsWorld::CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    Collider* one = nullptr;
    return OverlapBox(center, halfExtents, orientation, &one, 1, layerMask, triggers) > 0;
}

bool PhysicsWorld::CheckCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius, uint32_t layerMask,
                                QueryTriggerInteraction triggers) {
    Collider* one = nullptr;
    return OverlapCapsule(point0, point1, radius, &one, 1, layerMask, triggers) > 0;
}

bool PhysicsWorld::Restart() {
    // Refuses, changing nothing, while either world still holds a collider or body.
    if (impl_->ColliderCount() > 0 || impl_->BodyCount() > 0 || world2D_->ColliderCount() > 0) return false;
    auto fresh = std::make_unique<detail::WorldImpl>();
    fresh->SetGravity(impl_->Gravity());
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = a; b < kLayerCount; ++b) fresh->SetLayerCollision(a, b, impl_->LayersCollide(a, b));
    fresh->layerNames = impl_->layerNames;
    fresh->queriesHitTriggers_ = impl_->queriesHitTriggers_;
    auto fresh2D = std::make_unique<PhysicsWorld2D>();
    fresh2D->SetQueriesHitTriggers(world2D_->QueriesHitTriggers());
    // Both replacements are complete before either old world is dropped, so an exception while
    // building them leaves the current state intact. Simulated time, step count and ignored
    // collider pairs are not copied, and references obtained from World2D() become invalid.
    impl_ = std::move(fresh);
    world2D_ = std::move(fresh2D);
    return true;
}

// Syncs the 3D world only; the 2D world has its own SyncTransforms.
void PhysicsWorld::SyncTransforms() { impl_->Sync(); }
PhysicsWorld2D& PhysicsWorld::World2D() { return *world2D_; }
int PhysicsWorld::ColliderCount() const { return impl_->ColliderCount(); }
int PhysicsWorld::BodyCount() const { return impl_->BodyCount(); }

}  // namespace engine
