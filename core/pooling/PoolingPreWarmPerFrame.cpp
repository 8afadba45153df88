/*
 * Spreads the filling of pools over many frames with a routine. Start records the target counts
 * and launches Preload, which hands one entry per frame to PrewarmVisit. Entries leave the working
 * list once they are reported done, and the routine ends when none remain.
 */
#include "core/pooling/PoolingPreWarmPerFrame.h"

#include "core/pooling/PoolingExt.h"
#include "core/pooling/PrewarmVisit.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace Pooling {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<PoolingPreWarmPerFrame>("PoolingPreWarmPerFrame")
                     .Field("InitializeAtPos", &PoolingPreWarmPerFrame::InitializeAtPos)
                     .Field("_objectsPerFrame", &PoolingPreWarmPerFrame::_objectsPerFrame)
                     .Field("_skipFirstFrames", &PoolingPreWarmPerFrame::_skipFirstFrames)
                     .Field("_cookObjects", &PoolingPreWarmPerFrame::_cookObjects));

void PoolingPreWarmPerFrame::Start() {
    // Filled before the routine starts, because Preload's operator[] would otherwise yield a
    // target of 0 and drop the entry at once.
    for (const PoolData& entry : _cookObjects) _quantityToSpawn[entry.Prefab] = entry.NumberOfObjects;
    StartRoutine(Preload());
}

engine::Routine PoolingPreWarmPerFrame::Preload() {
    _objectToPreload = _cookObjects;
    for (int i = 0; i < _skipFirstFrames; ++i) co_await engine::NextFrame{};
    while (!_objectToPreload.empty()) {
        if (!PoolingExt::ShouldPreloadOverTime) {
            co_await engine::NextFrame{};
            continue;
        }
        // Walking backwards keeps the indices still to be visited valid after an erase.
        for (size_t i = _objectToPreload.size(); i-- > 0;) {
            const PoolData entry = _objectToPreload[i];
            // From an empty pool with a target of 25 and 10 per frame, successive visits make 10,
            // 10 and 5; the fourth finds 25 and removes the entry.
            if (PrewarmVisit(entry, _quantityToSpawn[entry.Prefab], _objectsPerFrame, InitializeAtPos, *this))
                _objectToPreload.erase(_objectToPreload.begin() + static_cast<std::ptrdiff_t>(i));
            co_await engine::NextFrame{};
        }
        // A pass ends with one frame of its own before the next one starts, so
        // an entry is visited at most every other frame even when it is alone.
        co_await engine::NextFrame{};
    }
}

}  // namespace Pooling
