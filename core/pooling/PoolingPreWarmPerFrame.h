#pragma once
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "core/pooling/PoolData.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace Pooling {

// Fills the listed pools a few objects per frame, after _skipFirstFrames
// frames: each pass walks the entries from last to first, one entry per
// frame, and makes up to _objectsPerFrame of an entry's missing objects
// (counting those in use); after the pass it waits one more frame. A pass
// starts only while
// PoolingExt::ShouldPreloadOverTime is true; a pass that has begun finishes.
class PoolingPreWarmPerFrame final : public engine::Component {
public:
    // Position at which objects are initialized.
    glm::vec3 InitializeAtPos{2000.0f, 2000.0f, 2000.0f};
    int _objectsPerFrame = 10;
    int _skipFirstFrames = 10;
    std::vector<PoolData> _cookObjects;  // "Prewarm Data"

    // Entries not completed yet.
    const std::vector<PoolData>& Remaining() const { return _objectToPreload; }

protected:
    void Start() override;

private:
    engine::Routine Preload();

    std::unordered_map<const engine::Template*, int> _quantityToSpawn;
    std::vector<PoolData> _objectToPreload;
};

}  // namespace Pooling
