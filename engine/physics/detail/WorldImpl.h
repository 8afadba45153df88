#pragma once
// The Bullet side of PhysicsWorld. Internal to engine/physics: components
// reach it through PhysicsWorld::Impl().
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "engine/physics/detail/PairKeySet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Object.h"
#include "engine/scene/TransformWatcher.h"

namespace engine {
class CharacterMover;
class PhysicsSettings;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

class WorldImpl;

// Static: a solid collider with no body. Trigger: its own object, moving
// with its body when it has one. Child: a solid collider inside its body's
// compound (no object of its own). Mover: a character mover. Body: a rigid
// body's compound. Inert: registered but without shape (a mesh collider
// without a valid mesh).
enum class EntryKind : uint8_t { Static, Trigger, Child, Mover, Body, Inert };

struct BodyEntry;

// What each btCollisionObject's user pointer points at. These records are
// owned by the physics components and live longer than their Bullet objects
// stay in the world, so the pointer is never stale.
struct WorldObject {
    EntryKind kind = EntryKind::Static;
    int layer = 0;
    bool hasBody = false;  // a body (dynamic or kinematic) or a mover is on this side
    bool dynamic = false;  // a dynamic body
    BodyEntry* ownerBody = nullptr;
    // The world's step count when its pose, shape or pairs last changed: a
    // trigger pair of two sides unchanged since the last step keeps that
    // step's answer.
    uint64_t changedAt = 0;
    bool asleep = false;       // a still moving object Bullet leaves alone (ISLAND_SLEEPING)
    bool listedAwake = false;  // on the world's list of moving objects awake
};

// Entries watch their component's transform while in the world: a move or a
// change of layer puts them on the world's list of what to sync.
struct ColliderEntry : WorldObject, TransformWatcher {
    explicit ColliderEntry(Collider& c) : collider(&c) {}
    ~ColliderEntry();
    void TransformChanged() override;

    Collider* collider;
    WorldImpl* world = nullptr;  // set while the collider is in the world
    // The shape with scale applied, and what a triangle mesh needs to live.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<int> meshIndices;
    glm::vec3 builtScale{-1.0f};
    bool builtConvex = false;
    bool shapeDirty = true;
    bool upright = false;
    std::unique_ptr<btCollisionObject> object;  // Static, Trigger, Mover
    bool objectInWorld = false;
    BodyEntry* body = nullptr;  // Child: the compound it is in; Trigger: what it moves with
    int childIndex = -1;
    btTransform localInBody = btTransform::getIdentity();
    uint64_t stamp = 0;
    int liveIndex = -1;
    bool pending = false;
    bool moved = false;  // on the world's list of colliders to sync
    int ignoreCount = 0;
};

struct BodyEntry : WorldObject, TransformWatcher {
    explicit BodyEntry(Rigidbody& r) : rb(&r) {}
    ~BodyEntry();
    void TransformChanged() override;

    Rigidbody* rb;
    WorldImpl* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // keeps an empty compound valid
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> children;  // in compound child order
    std::vector<ColliderEntry*> triggers;  // triggers moving with it
    bool childrenDirty = true;
    bool hasPlaceholder = false;
    bool moved = false;  // on the world's list of bodies to sync
    uint64_t stamp = 0;
    int liveIndex = -1;
    glm::vec3 preStepVelocity{0.0f};
};

enum class EventType : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

// One touching pair of colliders in one step; a has the smaller serial.
struct PairRecord {
    uint64_t keyA = 0, keyB = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    int contactCount = 0;
    // The pair's contacts (normals from b towards a) are kept apart, in the
    // step's contact list from this index on: most pairs are trigger
    // overlaps with none, and the records are copied and sorted every step.
    uint32_t contactBegin = 0;
    glm::vec3 velA{0.0f}, velB{0.0f};
};

struct PendingEvent {
    EventType type;
    Ref<Collider> a, b;
    glm::vec3 velA{0.0f}, velB{0.0f};
    int contactCount = 0;
    std::array<ContactPoint, Collision::kMaxContacts> contacts{};
};

struct IgnoredPair {
    uint64_t keyA, keyB;  // serials, keyA < keyB
};

class WorldImpl {
public:
    WorldImpl();
    ~WorldImpl();

    // Components.
    // Make what entering the world needs (records, shape, Bullet objects) at
    // the component's creation, so a pooled object's first enable during a
    // run allocates nothing. Entering the world later finds them ready.
    void PrepareCollider(Collider& c);
    void PrepareBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c, bool triggerChanged);  // shape parameters or trigger flag
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyKinematicChanged(Rigidbody& rb);
    void BodyMassChanged(Rigidbody& rb);
    void BodyGravityChanged(Rigidbody& rb);
    void BodyConstraintsChanged(Rigidbody& rb);
    uint32_t Move(CharacterMover& mover, const glm::vec3& displacement);
    Rigidbody* AttachedBody(const Collider& c);

    // World.
    void ProcessPending();
    // Brings the Bullet side up to date with what moved (or changed layer)
    // since the last sync; what did not move costs nothing.
    void Sync();
    void NoteMoved(ColliderEntry& e);
    void NoteMoved(BodyEntry& b);
    void Step(float seconds);
    void SetGravity(const glm::vec3& g);
    glm::vec3 Gravity() const { return gravity_; }
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (layerMask_[a & 31] & LayerBit(b)) != 0; }
    uint32_t LayerMaskOf(int layer) const { return layerMask_[layer & 31]; }
    void ApplySettings(const PhysicsSettings& s);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;

    // Queries (Sync first).
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                      uint32_t mask, QueryTriggerInteraction q);
    int Overlap(btCollisionShape& shape, const btTransform& pose, Collider** buffer, int length, uint32_t mask,
                QueryTriggerInteraction q);

    // Helpers shared by the callbacks.
    static WorldObject* Owner(const btCollisionObject* o) {
        return o ? static_cast<WorldObject*>(o->getUserPointer()) : nullptr;
    }
    static Collider* ColliderFor(const WorldObject* o, int childIndex);
    bool ReportsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    }
    bool ObjectsIgnored(const WorldObject* a, const WorldObject* b) const;
    // Whether the object moves with a mover or a kinematic body: such an
    // object sleeps while it stands still (dynamic bodies never do).
    static bool SleepsWhenStill(const WorldObject& w) {
        return w.kind == EntryKind::Mover || (w.kind == EntryKind::Trigger && w.hasBody) ||
               (w.kind == EntryKind::Body && !w.dynamic);
    }
    // Two sides of a pair, neither changed since the last step.
    bool Unchanged(const WorldObject& a, const WorldObject& b) const {
        return stepCount > 0 && a.changedAt < stepCount && b.changedAt < stepCount && !a.dynamic && !b.dynamic;
    }
    bool PairAllowed(const WorldObject* a, const WorldObject* b) const;

    btDiscreteDynamicsWorld& BulletWorld() { return *world_; }
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    int BodyCount() const { return static_cast<int>(bodies_.size()); }

    double simulatedTime = 0;
    uint64_t stepCount = 0;
    uint64_t moveCount = 0;  // character moves made, for measuring how much traffic is driven
    bool queriesHitTriggers_ = true;
    bool queriesHitTriggers2D = true;
    std::array<std::string, kLayerCount> layerNames;

private:
    struct Filter : btOverlapFilterCallback {
        WorldImpl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    // What the world did to a Bullet object, for the still-object logic
    // and for whoever listens to the calls (BulletCallLog).
    void ObjectEntered(btCollisionObject& o);
    void ObjectLeaving(btCollisionObject& o);
    void ObjectMoved(btCollisionObject& o);
    void ObjectReshaped(btCollisionObject& o);
    void MarkChanged(btCollisionObject& o);
    void ListAwake(btCollisionObject& o, WorldObject& w);
    // Moving objects that did not change before the step just run sleep, so
    // Bullet's steps leave their boxes and states alone until they change.
    void SleepStill();

    // Keeps free blocks for the broad-phase entries of objects yet to enter
    // the world, so entering during a run never goes to the heap.
    void KeepEntryRoom();
    void MarkPending(ColliderEntry& e);
    void Attach(ColliderEntry& e);
    void Detach(ColliderEntry& e);
    BodyEntry* FindBody(const Collider& c) const;
    void BuildShape(ColliderEntry& e, const ColliderShape& s, const glm::vec3& scale, bool forceConvex);
    btTransform ColliderPose(const ColliderEntry& e) const;
    void RebuildCompound(BodyEntry& b);
    void UpdateMassProps(BodyEntry& b);
    void ApplyBodyFlags(BodyEntry& b);
    void ApplyFactors(BodyEntry& b);
    void SyncBody(BodyEntry& b);
    void SyncCollider(ColliderEntry& e);
    void RefreshPairs(btCollisionObject* o);
    btCollisionObject* BulletObjectOf(ColliderEntry& e);
    void PurgePairs(Collider& c);
    void ForgetIgnores(ColliderEntry& e);
    void CollectPairs();
    void BuildEvents();
    bool StayHeard(const Collider& c) const;
    void KeepEventRoom();
    void Dispatch();
    void Deliver(const PendingEvent& ev, bool sideA);
    void RefreshAll();
    void Depenetrate(ColliderEntry& mover);
    void SimulateStep(float seconds);
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    bool TriggerOverlap(const btCollisionObject* o0, const WorldObject* w0, const btCollisionObject* o1,
                        const WorldObject* w1);
    bool TouchedLastStep(const Collider& a, const Collider& b) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    Filter filter_;

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, kLayerCount> layerMask_;

    std::vector<ColliderEntry*> colliders_;
    std::vector<BodyEntry*> bodies_;
    std::vector<ColliderEntry*> pending_;
    std::vector<BodyEntry*> dirtyBodies_;
    // What moved since the last sync, synced in the order of colliders_ and
    // bodies_ (the order the Bullet side was always updated in).
    std::vector<ColliderEntry*> movedColliders_;
    std::vector<BodyEntry*> movedBodies_;
    std::vector<Collider*> scratchColliders_;
    std::vector<IgnoredPair> ignored_;
    std::vector<btCollisionObject*> awake_;  // moving objects in the world that are awake

    std::vector<PairRecord> prevPairs_, curPairs_, sortedPairs_;
    // The contacts of this step's pairs: one per point as found, then each
    // pair's (at most Collision::kMaxContacts) together in the pairs' order.
    // Only this step's entries are read: the last step's pairs make no
    // events that carry contacts.
    std::vector<ContactPoint> foundContacts_, pairContacts_;
    struct PairOrder {
        uint64_t keyA, keyB;
        uint32_t index;
    };
    std::vector<PairOrder> pairOrder_;  // curPairs_ sorted by key (CollectPairs)
    std::vector<uint64_t> packedOrder_;  // the same, keys and index packed to sort
    // The trigger pairs' keys of the last step (and of this one, being
    // collected): what a still pair is looked up in. Not purged when a
    // collider leaves: one that comes back has changed.
    PairKeySet prevTriggerKeys_, curTriggerKeys_;
    // Trigger overlaps found by NearCallback during the step (a, b unordered).
    std::vector<std::pair<Collider*, Collider*>> triggerHits_;
    std::vector<PendingEvent> leftEvents_, stepEvents_, dispatch_;
    bool stepping_ = false;
    float lastStep_ = 0.02f;
};

}  // namespace engine::detail
