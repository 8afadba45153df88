/*
 * Holds the single registry of the two poolers and the pre-warmer, and forwards static calls to
 * whichever one is registered. Requests for objects name their pooler, while returns and removals
 * pick it from the element's UsesAutoPool flag. Each call fetches its pooler again and copes with
 * a null one, so registration has to come before the first request for it to have an effect.
 */
#include "core/pooling/PoolingExt.h"

#include <nlohmann/json.hpp>

#include "core/pooling/PoolingPreWarmer.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"

namespace Pooling {
namespace {

struct Registered {
    engine::Ref<GenericPooler> generic;
    engine::Ref<AutoPooler> autoPooler;
    engine::Ref<PoolingPreWarmer> preWarmer;
};

// A function-local static is built on first use, so registration does not depend on the
// initialization order of other globals.
Registered& R() {
    static Registered r;
    return r;
}

// The flag alone decides. An element whose flag changed while it was out would be routed to the
// other pooler, not to the one that made it.
GenericPooler* PoolerFor(const IGenericPoolElement& element) {
    if (element.UsesAutoPool()) return R().autoPooler.Get();
    return R().generic.Get();
}

}  // namespace

// A later registration replaces the earlier one, and elements still out from the earlier pooler
// are then routed to the new one.
void PoolingExt::UseForExtensions(GenericPooler* pooler) { R().generic = pooler; }
void PoolingExt::UseForExtensions(AutoPooler* pooler) { R().autoPooler = pooler; }
void PoolingExt::UseForExtensions(PoolingPreWarmer* preWarmer) { R().preWarmer = preWarmer; }

void PoolingExt::ResetForTests() {
    R() = Registered{};
    // False is also the initial value; PoolingPreWarmPerFrame starts no pass until it is set to
    // true.
    ShouldPreloadOverTime = false;
}

GenericPooler* PoolingExt::GetGenericPooler() { return R().generic.Get(); }
AutoPooler* PoolingExt::GetAutoPooler() { return R().autoPooler.Get(); }
PoolingPreWarmer* PoolingExt::GetPoolPreWarmer() { return R().preWarmer.Get(); }

// Stays silent when the pooler is missing, unlike Generic and Auto: the prewarmers log that
// themselves, with their own prefix.
GenericPooler* PoolingExt::GetPooler(PoolType type) {
    switch (type) {
        case PoolType::GenericPooler: return R().generic.Get();
        case PoolType::AutoPooler: return R().autoPooler.Get();
        case PoolType::None: break;
    }
    return nullptr;
}

GenericPooler* PoolingExt::Generic() {
    GenericPooler* p = R().generic.Get();
    if (!p) engine::Log::Error("PoolingExt:: there is no GenericPooler");
    return p;
}

AutoPooler* PoolingExt::Auto() {
    AutoPooler* p = R().autoPooler.Get();
    if (!p) engine::Log::Error("PoolingExt:: there is no AutoPooler");
    return p;
}

void PoolingExt::SustainPool(const engine::Template* tpl, int objCount, const glm::vec3& preWarmPos) {
    // The last argument tells the pooler whether the objects belong to the auto pool, so it has to
    // agree with the pooler chosen here.
    if (GenericPooler* p = Generic()) p->SustainPool(tpl, objCount, preWarmPos, false);
}

void PoolingExt::SustainAutoPool(const engine::Template* tpl, int objCount, const glm::vec3& preWarmPos) {
    if (AutoPooler* p = Auto()) p->SustainPool(tpl, objCount, preWarmPos, true);
}

// With no pooler the element is left as it is, in nobody's available set, and only the log shows
// it.
void PoolingExt::ReturnToPool(IGenericPoolElement& element) {
    if (GenericPooler* p = PoolerFor(element)) p->ReturnToPool(element);
    else engine::Log::Error(std::string("PoolingExt:: there is no ") +
                            (element.UsesAutoPool() ? "AutoPooler" : "GenericPooler") + " to return " +
                            element.gameObject().Name() + " to");
}

// While the scene closes the pooler may be gone before its elements: then
// there is nothing left to remove them from.
void PoolingExt::RemoveFromPool(IGenericPoolElement& element) {
    if (GenericPooler* p = PoolerFor(element)) p->RemoveFromPool(element);
}

// Entries are ordered by template name within each pooler, not across the whole list. A template
// pooled by both appears twice.
std::vector<PoolStats> PoolingExt::Stats() {
    std::vector<PoolStats> out;
    if (GenericPooler* p = R().generic.Get()) p->CollectStats(out);
    if (AutoPooler* p = R().autoPooler.Get()) p->CollectStats(out);
    return out;
}

size_t PoolingExt::TotalObjects() {
    size_t total = 0;
    if (GenericPooler* p = R().generic.Get()) total += p->TotalObjects();
    if (AutoPooler* p = R().autoPooler.Get()) total += p->TotalObjects();
    return total;
}

nlohmann::json PoolingExt::StatsJson() {
    // Starting from an explicit array makes the result [] when there are no pools; a default json
    // value would be null.
    nlohmann::json pools = nlohmann::json::array();
    for (const PoolStats& s : Stats())
        pools.push_back({{"template", s.Template},
                         {"pooler", s.Auto ? "AutoPooler" : "GenericPooler"},
                         {"total", s.Total},
                         {"in_use", s.InUse},
                         {"peak_in_use", s.PeakInUse}});
    return pools;
}

}  // namespace Pooling
