#pragma once
// What the physics world asks of Bullet, told to a listener while one is
// set (the benchmark records it to replay the same calls into a plain
// Bullet world). Internal to engine/physics; costs a null check per call
// when nobody listens.
#include <cstdint>

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class BulletCallSink {
public:
    virtual ~BulletCallSink() = default;
    // The object went into Bullet's world (its shape, flags and pose set).
    virtual void Entered(const btCollisionObject& o) = 0;
    // The object is about to leave Bullet's world.
    virtual void Leaving(const btCollisionObject& o) = 0;
    // The object's pose was set and its box updated.
    virtual void Moved(const btCollisionObject& o) = 0;
    // The object's shape changed in place (a body's compound rebuilt) or its
    // pairs were refreshed (a change of layer).
    virtual void Reshaped(const btCollisionObject& o) = 0;
    // The object was put to sleep or woken (its activation state changed).
    virtual void Activated(const btCollisionObject& o) = 0;
    // A mover's sweep from `from` to `to` with its own shape.
    virtual void Swept(const btCollisionObject& mover, const btTransform& from, const btTransform& to) = 0;
    // A mover's contact test (pushing out of what it touches).
    virtual void Touched(const btCollisionObject& mover) = 0;
    virtual void Overlapped(const btCollisionShape& shape, const btTransform& pose, uint32_t mask, bool triggers) = 0;
    virtual void Rayed(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers) = 0;
    virtual void Stepped(float seconds) = 0;
};

struct BulletCallLog {
    static inline BulletCallSink* sink = nullptr;
};

}  // namespace engine::detail
