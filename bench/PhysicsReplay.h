#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/BulletCallLog.h"

namespace engine {
class PhysicsWorld;
}

namespace Bench {

// The same work on a plain Bullet world: a copy of the game's physics
// objects that, frame by frame, is brought level with the game's world
// (untimed), then takes the very calls one game frame made into Bullet
// (objects entering, leaving and moved, each sweep, contact test, overlap
// and ray with its filter, each step with the game's yes/no trigger test),
// recorded while that frame ran and replayed at once. What the replay costs
// is the least any world doing this frame's work on Bullet pays.
//
// Usage, per measured frame: Mirror(); Record(true); <the game frame>;
// Record(false); time Replay().
class PhysicsReplay final : public engine::detail::BulletCallSink {
public:
    explicit PhysicsReplay(engine::PhysicsWorld& game);
    ~PhysicsReplay() override;
    PhysicsReplay(const PhysicsReplay&) = delete;
    PhysicsReplay& operator=(const PhysicsReplay&) = delete;

    // Brings the copy level with the game's world: the same objects in it,
    // at the same poses and speeds.
    void Mirror();
    // Starts or stops taking the game world's calls.
    void Record(bool on);
    // Plays the calls taken since the last replay into the copy; returns
    // how many.
    int Replay();
    // Pairs the copy's broad phase holds, and objects in it (to hold against the game's).
    int Pairs() const;
    int Objects() const;

    // Per-object data the filters read (each copy's user pointer).
    struct Tag {
        int layer = 0;
        bool trigger = false;
        bool moving = false;   // a mover or a body on this side
        bool dynamic = false;  // a dynamic body
        bool body = false;     // a body's compound
        const void* car = nullptr;    // the mover this object is part of
        const void* owner = nullptr;  // the body this object is or rides with
    };

    // BulletCallSink
    void Entered(const btCollisionObject& o) override;
    void Leaving(const btCollisionObject& o) override;
    void Moved(const btCollisionObject& o) override;
    void Reshaped(const btCollisionObject& o) override;
    void Activated(const btCollisionObject& o) override;
    void Swept(const btCollisionObject& mover, const btTransform& from, const btTransform& to) override;
    void Touched(const btCollisionObject& mover) override;
    void Overlapped(const btCollisionShape& shape, const btTransform& pose, uint32_t mask, bool triggers) override;
    void Rayed(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers) override;
    void Stepped(float seconds) override;

private:
    struct Copy;
    struct Filter;
    enum class OpKind : uint8_t { Enter, Leave, Move, Refresh, Activate, Sweep, Touch, Overlap, Ray, Step };
    struct Op {
        OpKind kind;
        Copy* copy = nullptr;
        btTransform a, b;  // pose; sweep ends; overlap pose (a); ray ends (origins of a, b)
        uint32_t mask = 0;
        bool triggers = false;
        int layer = 0;     // a refresh's layer; an activation's state
        float seconds = 0;
        btCollisionShape* shape = nullptr;  // an overlap's query shape
    };

    Copy* MakeCopy(const btCollisionObject& source);
    Copy* Current(const btCollisionObject& source);
    void Add(Copy& c);
    void Remove(Copy& c);

    engine::PhysicsWorld* game_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<Filter> filter_;
    std::vector<std::unique_ptr<Copy>> copies_;  // every copy ever made, freed with the replay
    std::unordered_map<const btCollisionObject*, Copy*> current_;
    std::vector<Op> ops_;
    std::vector<std::unique_ptr<btCollisionShape>> queryShapes_;
    uint64_t epoch_ = 0;
    bool recording_ = false;
};

}  // namespace Bench
