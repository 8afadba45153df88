#pragma once
#include <climits>
#include <cstdint>
#include <vector>

#include "core/pooling/PoolData.h"
#include "engine/scene/Component.h"

namespace Pooling {

// One group of an AlternatePrewarmer's entries, with its own start delay and
// per-visit limit.
class AlternatePrewarmerData final : public engine::Component {
public:
    uint32_t m_SkipFrames = 1;   // counted frames before the group starts
    uint32_t m_MaxPerFrame = 0;  // most objects per visit of one entry; 0: no limit
    std::vector<PoolData> m_PrewarmObjects;

    uint32_t SkipFrames() const { return m_SkipFrames; }
    int MaxObjectsPerFrame() const {
        return m_MaxPerFrame == 0 || m_MaxPerFrame > INT_MAX ? INT_MAX : static_cast<int>(m_MaxPerFrame);
    }
    const std::vector<PoolData>& PrewarmObjects() const { return m_PrewarmObjects; }
};

}  // namespace Pooling
