/*
 * Fills the listed pools in one go and keeps a lookup from template to entry. Awake registers the
 * component and builds the lookup; Start then asks each entry's pooler to sustain its count.
 */
#include "core/pooling/PoolingPreWarmer.h"

#include "core/pooling/PoolingExt.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"

namespace Pooling {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<PoolingPreWarmer>("PoolingPreWarmer")
                     .Field("InitializeAtPos", &PoolingPreWarmer::InitializeAtPos)
                     .Field("_cookObjects", &PoolingPreWarmer::_cookObjects));

void PoolingPreWarmer::Awake() {
    PoolingExt::UseForExtensions(this);
    for (const PoolData& entry : _cookObjects) {
        // Skipping null templates keeps Find(nullptr) at nullptr and lets the warning below read
        // the name.
        if (!entry.Prefab) continue;
        if (!_lookup.emplace(entry.Prefab, entry).second)
            engine::Log::Warning("PoolerPreWarmer:: Duplicate of prefab " + entry.Prefab->Name() +
                                 ". Only first one will be used");
    }
}

void PoolingPreWarmer::Start() {
    for (const PoolData& entry : _cookObjects) {
        // Tested first because GetPooler returns nullptr for None too, which would be logged as a
        // missing pooler.
        if (entry.PoolType == PoolType::None) continue;
        GenericPooler* pooler = PoolingExt::GetPooler(entry.PoolType);
        if (!pooler) {
            engine::Log::Error(LogPrefix() + "there is no " +
                               (entry.PoolType == PoolType::AutoPooler ? "AutoPooler" : "GenericPooler"));
            continue;
        }
        // Only available objects count here: with 10 wanted, 4 available and 3 in use, 6 are made,
        // where PrewarmVisit would make 3.
        pooler->SustainPool(entry.Prefab, entry.NumberOfObjects, InitializeAtPos,
                            entry.PoolType == PoolType::AutoPooler);
    }
}

const PoolData* PoolingPreWarmer::Find(const engine::Template* prefab) const {
    auto it = _lookup.find(prefab);
    return it == _lookup.end() ? nullptr : &it->second;
}

}  // namespace Pooling
