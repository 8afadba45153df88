#pragma once
// Time spent inside Bullet's own calls, internal to engine/physics (the
// benchmark reads it).
#include <chrono>

namespace engine::detail {

// Sums the thread's CPU time inside the calls the world makes into Bullet
// (steps with their trigger tests, sweeps, contact tests, rays, box updates)
// while enabled: the floor any world doing the same work on Bullet pays. Off
// by default, since reading the clock around each call costs about as much
// as a small query.
struct BulletTime {
    static inline bool enabled = false;
    static inline double ms = 0;
    static inline long calls = 0;  // timed blocks (outermost ones)
    static inline int depth = 0;

    // A cheap monotonic clock: the thread's CPU clock is a system call,
    // which around every small call would cost more than the call.
    static double NowMs() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

// Adds the time of the enclosing block to BulletTime (the outermost block
// only, when calls nest).
class BulletTimeScope {
public:
    BulletTimeScope() : counted_(BulletTime::enabled) {
        if (counted_ && BulletTime::depth++ == 0) start_ = BulletTime::NowMs();
    }
    ~BulletTimeScope() {
        if (counted_ && --BulletTime::depth == 0) {
            BulletTime::ms += BulletTime::NowMs() - start_;
            ++BulletTime::calls;
        }
    }
    BulletTimeScope(const BulletTimeScope&) = delete;
    BulletTimeScope& operator=(const BulletTimeScope&) = delete;

private:
    bool counted_;
    double start_ = 0;
};

}  // namespace engine::detail
