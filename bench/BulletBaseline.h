#pragma once
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine {
class PhysicsWorld;
}

namespace Bench {

// The physics of one moment of the game, stepped by Bullet alone: a plain
// Bullet world holding the same capsules, triggers, colliders and bodies as
// the game's world (same shapes, poses, layers and pair rules), where each
// capsule drives on at the speed its car had, one sweep per step, carrying
// the colliders and triggers of its car with it. It measures what the
// physics library itself costs for the game's scene, without any of the
// game's own work. The game's world must stay alive (and unchanged) while
// the baseline lives: it shares its shapes.
class BulletBaseline {
public:
    explicit BulletBaseline(engine::PhysicsWorld& world);
    ~BulletBaseline();
    BulletBaseline(const BulletBaseline&) = delete;
    BulletBaseline& operator=(const BulletBaseline&) = delete;

    // `steps` fixed steps of `seconds`, as one frame of the game ran them.
    void Frame(int steps, float seconds);

    int Capsules() const { return static_cast<int>(cars_.size()); }
    int Triggers() const { return triggers_; }
    int Bodies() const { return bodies_; }
    int Colliders() const { return colliders_; }

    // Per-object data the pair filter reads (the user pointer of each object).
    struct Tag {
        int layer = 0;
        bool trigger = false;
        bool moving = false;   // a capsule, or a body (or a trigger riding on one)
        bool dynamic = false;  // a dynamic body
        int car = -1;          // the capsule whose car it is part of
    };

private:
    struct Carried {
        btCollisionObject* object;
        btTransform local;  // relative to the capsule
    };
    struct Car {
        btCollisionObject* capsule;
        btVector3 velocity;
        std::vector<Carried> carried;
    };
    struct Filter;

    void Step(float seconds);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<Filter> filter_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<Tag> tags_;
    std::vector<Car> cars_;
    float zMin_ = 0, zMax_ = 0;
    int triggers_ = 0, bodies_ = 0, colliders_ = 0;
};

}  // namespace Bench
