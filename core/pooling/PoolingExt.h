#pragma once

namespace Pooling {

// The pooling facade's game-wide state.
class PoolingExt {
public:
    // True while pools may be filled over time (menu and results); the
    // prewarmers pause while it is false (during a run).
    static inline bool ShouldPreloadOverTime = false;
};

}  // namespace Pooling
