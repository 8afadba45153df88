/*
 * Performs one step of a spread-out prewarm: it checks the entry, compares the pool's total with
 * the target and makes a limited batch. The return value tells the caller whether to drop the
 * entry.
 */
#include "core/pooling/PrewarmVisit.h"

#include <algorithm>
#include <stdexcept>

#include "core/pooling/PoolingExt.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"

namespace Pooling {

bool PrewarmVisit(const PoolData& entry, int target, int perVisit, const glm::vec3& position,
                  const engine::Component& prewarmer) {
    const std::string name = entry.Prefab ? entry.Prefab->Name() : std::string("(no prefab)");
    // Must precede the pooler lookup, which gives nullptr for None as well and would end in a log
    // and a finished entry instead of the exception.
    if (entry.PoolType == PoolType::None)
        throw std::out_of_range(prewarmer.LogPrefix() + "pool type None names no pooler (" + name + ")");
    GenericPooler* pooler = PoolingExt::GetPooler(entry.PoolType);
    if (!pooler) {
        engine::Log::Error(prewarmer.LogPrefix() + "there is no " +
                           (entry.PoolType == PoolType::AutoPooler ? "AutoPooler" : "GenericPooler") + " for " + name);
        return true;
    }
    if (!entry.Prefab) {
        engine::Log::Error(prewarmer.LogPrefix() + "an entry has no prefab");
        return true;
    }
    const int total = pooler->GetTotalObjectCount(entry.Prefab);
    if (total >= target) return true;
    // With a target of 25, a total of 20 and 10 per visit, this asks for 5.
    pooler->InitializeObjects(entry.Prefab, std::min(perVisit, target - total), position,
                              entry.PoolType == PoolType::AutoPooler);
    // An unchanged total means a retry would likely repeat forever, so the entry ends here.
    if (pooler->GetTotalObjectCount(entry.Prefab) == total) {
        engine::Log::Error(prewarmer.LogPrefix() + "made no objects of " + name + "; the entry is dropped");
        return true;
    }
    return false;
}

}  // namespace Pooling
