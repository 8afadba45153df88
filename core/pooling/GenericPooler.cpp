/*
 * Hands out instances of templates and takes them back, keeping one GenericPool per template. A
 * request finds or creates the template's pool, reuses an available element or instantiates a new
 * one, then places and commissions it. PoolerLibrary owns the pools by template, while
 * HashReference finds them by the id written into each element, which is how a returning or dying
 * element gets back to its pool. Prewarming fills pools ahead of use, and the statistics feed
 * reports and the shutdown log.
 */
#include "core/pooling/GenericPooler.h"

#include <algorithm>
#include <exception>

#include "core/pooling/PoolingExt.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace Pooling {

using engine::Log;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<GenericPooler>("GenericPooler"));

namespace {
// Shared by all poolers, so an element's id never matches a pool of another pooler. Ids start at
// 1; 0, the initial PoolRef of a GenericPoolElement, matches no pool.
int g_lastPoolId = 0;
}

void GenericPooler::AfterAwake() { PoolingExt::UseForExtensions(this); }

// Returns nullptr when no element could be obtained. Without any placement flags the element keeps
// the transform it had in the pool.
IGenericPoolElement* GenericPooler::InstantiateElement(const engine::Template* tpl, const Placement& p) {
    IGenericPoolElement* e = TakeFromPool(tpl);
    if (!e) return nullptr;
    engine::Transform& t = e->transform();
    // The parent is set before the position, because re-parenting with local values kept would
    // shift an object that is already placed.
    if (p.reparent) t.SetParent(p.parent, p.worldPositionStays);
    if (p.setPosition && p.setRotation) t.SetPositionAndRotation(p.position, p.rotation);
    else if (p.setPosition) t.SetPosition(p.position);
    else if (p.setRotation) t.SetRotation(p.rotation);
    // The flag is set before Commission, since the default Decommission does nothing on an element
    // that is not commissioned. By the time Commission activates the object, it already stands in
    // its place.
    e->SetIsCommissioned(true);
    e->Commission();
    return e;
}

IGenericPoolElement* GenericPooler::TakeFromPool(const engine::Template* tpl) {
    if (!tpl) {
        Log::Error(LogPrefix() + "no template to take an element of");
        return nullptr;
    }
    GenericPool* pool = FindPool(tpl);
    return ObtainElement(pool ? *pool : InstantiatePool(tpl));
}

IGenericPoolElement* GenericPooler::ObtainElement(GenericPool& pool) {
    // A pool has no upper limit: when it runs dry, the request is met by a new instance.
    if (pool.HasAvailableElements()) return pool.PoolFirst();
    return EngineInstantiate(pool);
}

IGenericPoolElement* GenericPooler::EngineInstantiate(GenericPool& pool) {
    engine::Scene& scene = GetSceneObject().GetScene();
    engine::SceneObject* object = nullptr;
    try {
        object = &scene.Instantiate(*pool.Prefab, pool.Parent.Get());
    } catch (const std::exception& ex) {
        Log::Error(LogPrefix() + "cannot instantiate " + pool.Prefab->Name() + ": " + ex.what());
        return nullptr;
    }
    // The element may sit on a child of the instance here, whereas InitializeObjects accepts it on
    // the root only.
    IGenericPoolElement* e = object->GetComponent<IGenericPoolElement>();
    if (!e) e = object->GetComponentInChildren<IGenericPoolElement>(true);
    if (!e) {
        Log::Error(LogPrefix() + "template " + pool.Prefab->Name() + " carries no pool element");
        scene.Destroy(*object);
        return nullptr;
    }
    // AddToPool writes the pool id and counts the element as in use straight away, as it goes
    // directly to the caller. The hook runs after that, so an override sees an element that
    // already belongs to its pool.
    pool.AddToPool(*e);
    OnEngineInstantiatePostProcess(*e);
    return e;
}

void GenericPooler::OnEngineInstantiatePostProcess(IGenericPoolElement&) {}

// Call this only with a non-null template for which FindPool found nothing: replacing a library
// entry would free the old pool while HashReference still pointed to it. The raw pointer stays
// valid when the map grows, because the pool itself lives on the heap.
GenericPool& GenericPooler::InstantiatePool(const engine::Template* tpl) {
    engine::SceneObject& holder = GetSceneObject().GetScene().CreateObject("Pool_" + tpl->Name(), &GetTransform());
    auto pool = std::make_unique<GenericPool>(tpl, &holder.GetTransform(), ++g_lastPoolId);
    GenericPool& ref = *pool;
    HashReference[ref.Id()] = &ref;
    PoolerLibrary[tpl] = std::move(pool);
    return ref;
}

GenericPool* GenericPooler::FindPool(const engine::Template* tpl) const {
    auto it = PoolerLibrary.find(tpl);
    return it == PoolerLibrary.end() ? nullptr : it->second.get();
}

// objCount is the number of available elements wanted; those in use do not count. With 8 wanted, 3
// available leads to 5 new ones and 10 available to a trim down to 8. A count of 0 trims nothing,
// as TrimTo ignores it.
void GenericPooler::SustainPool(const engine::Template* tpl, int objCount, const glm::vec3& prewarmPos, bool autoPool) {
    GenericPool* pool = tpl ? FindPool(tpl) : nullptr;
    if (!pool) {
        InitializeObjects(tpl, objCount, prewarmPos, autoPool);
        return;
    }
    const int available = static_cast<int>(pool->AvailableElementsCount());
    if (available == objCount) return;
    if (available > objCount) pool->TrimTo(objCount);
    else InitializeObjects(tpl, objCount - available, prewarmPos, autoPool);
}

void GenericPooler::InitializeObjects(const engine::Template* tpl, int objCount, const glm::vec3& prewarmPos,
                                      bool isAuto) {
    if (!tpl) {
        Log::Error(LogPrefix() + "no template to prewarm");
        return;
    }
    GenericPool* found = FindPool(tpl);
    GenericPool& pool = found ? *found : InstantiatePool(tpl);
    engine::Scene& scene = GetSceneObject().GetScene();
    // A failure ends the whole batch, since the next copy would come from the same template; the
    // elements made before it stay in the pool. A count of 0 or less still leaves an empty pool
    // behind.
    for (int i = 0; i < objCount; ++i) {
        engine::SceneObject* object = nullptr;
        try {
            object = &tpl->Instantiate(scene);
        } catch (const std::exception& ex) {
            Log::Error(LogPrefix() + "cannot instantiate " + tpl->Name() + ": " + ex.what());
            return;
        }
        object->SetActive(false);
        object->GetTransform().SetPosition(prewarmPos);
        IGenericPoolElement* e = object->GetComponent<IGenericPoolElement>();
        if (!e) {
            Log::Error(LogPrefix() + "template " + tpl->Name() + " carries no pool element on its root");
            scene.Destroy(*object);
            return;
        }
        // These elements bypass AddToPool and the post-process hook, so the id and the auto flag
        // are written here. They go straight to the available set and do not raise the peak use.
        e->SetIsCommissioned(false);
        e->SetUsesAutoPool(isAuto);
        e->SetPoolRef(pool.Id());
        pool.ReturnToPool(*e);
    }
}

void GenericPooler::ReturnToPool(IGenericPoolElement& element) {
    // While the scene closes, the holders may be gone already.
    if (GetSceneObject().IsDestroying()) return;
    auto it = HashReference.find(element.PoolRef());
    if (it == HashReference.end()) {
        Log::Error(LogPrefix() + "'" + element.gameObject().Name() + "' belongs to no pool of this pooler");
        return;
    }
    it->second->ReturnToPool(element);
}

// An id that is not found is ignored without a log entry, unlike in ReturnToPool: an element can
// be destroyed without ever having joined a pool.
void GenericPooler::RemoveFromPool(IGenericPoolElement& element) {
    auto it = HashReference.find(element.PoolRef());
    if (it != HashReference.end()) it->second->RemoveFromPool(element);
}

void GenericPooler::ForceDecommissionAll() {
    for (auto& [tpl, pool] : PoolerLibrary) pool->ForceDecommissionAll();
}

int GenericPooler::GetTotalObjectCount(const engine::Template* tpl) const {
    const GenericPool* pool = FindPool(tpl);
    return pool ? static_cast<int>(pool->GetTotalObjectCount()) : 0;
}

void GenericPooler::CollectStats(std::vector<PoolStats>& out) const {
    // Only the part appended here is sorted, so one vector can gather the statistics of several
    // poolers, each in a block ordered by name.
    const size_t first = out.size();
    for (const auto& [tpl, pool] : PoolerLibrary) out.push_back(pool->Stats(IsAutoPooler()));
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const PoolStats& a, const PoolStats& b) { return a.Template < b.Template; });
}

void GenericPooler::CollectTemplates(std::vector<const engine::Template*>& out) const {
    std::vector<const GenericPool*> pools;
    pools.reserve(PoolerLibrary.size());
    for (const auto& [tpl, pool] : PoolerLibrary) pools.push_back(pool.get());
    // Sorting by name makes the order independent of how the library happens to iterate.
    std::sort(pools.begin(), pools.end(),
              [](const GenericPool* a, const GenericPool* b) { return a->PrefabName < b->PrefabName; });
    for (const GenericPool* pool : pools) out.push_back(pool->Prefab);
}

size_t GenericPooler::TotalObjects() const {
    size_t total = 0;
    for (const auto& [tpl, pool] : PoolerLibrary) total += pool->GetTotalObjectCount();
    return total;
}

std::vector<PoolStats> GenericPooler::StillInUse() const {
    std::vector<PoolStats> all;
    CollectStats(all);
    std::erase_if(all, [](const PoolStats& s) { return s.InUse == 0; });
    return all;
}

// Logs the pools that still have elements out, as in use/total: "Name 2/5" means 2 of 5 elements
// were not returned. Nothing is logged when all are back.
void GenericPooler::OnDestroy() {
    const std::vector<PoolStats> left = StillInUse();
    if (left.empty()) return;
    std::string text = LogPrefix() + "in use at shutdown:";
    for (const PoolStats& s : left)
        text += " " + s.Template + " " + std::to_string(s.InUse) + "/" + std::to_string(s.Total);
    Log::Info(text);
}

}  // namespace Pooling
