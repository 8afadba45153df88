#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "core/pooling/AutoPooler.h"
#include "core/pooling/GenericPooler.h"
#include "core/pooling/IGenericPoolElement.h"
#include "core/pooling/PoolData.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace Pooling {

class PoolingPreWarmer;

// One-line access to the game's two poolers, which register themselves at
// creation. Everything that comes and goes during play is taken with Pool<T>
// or AutoPool<T> and comes back through its own Decommission, which calls
// ReturnToPool. Calls find nothing to do (and hand out nullptr) while the
// pooler they need does not exist.
class PoolingExt {
public:
    // True while pools may be filled over time (menu and results); the
    // spreading prewarmers pause while it is false (during a run).
    static inline bool ShouldPreloadOverTime = false;

    static void UseForExtensions(GenericPooler* pooler);
    static void UseForExtensions(AutoPooler* pooler);
    static void UseForExtensions(PoolingPreWarmer* preWarmer);
    static Pooling::GenericPooler* GetGenericPooler();
    static Pooling::AutoPooler* GetAutoPooler();
    static PoolingPreWarmer* GetPoolPreWarmer();
    // The pooler a prewarm entry of this type fills; nullptr for None or when it does not exist.
    static Pooling::GenericPooler* GetPooler(PoolType type);

    template <class T>
    static T* Pool(const engine::Template* tpl) {
        Pooling::GenericPooler* p = Generic();
        return p ? p->InstantiateFromPool<T>(tpl) : nullptr;
    }
    template <class T>
    static T* Pool(const engine::Template* tpl, const glm::vec3& position) {
        Pooling::GenericPooler* p = Generic();
        return p ? p->InstantiateFromPool<T>(tpl, position) : nullptr;
    }
    template <class T>
    static T* Pool(const engine::Template* tpl, const glm::vec3& position, const glm::quat& rotation) {
        Pooling::GenericPooler* p = Generic();
        return p ? p->InstantiateFromPool<T>(tpl, position, rotation) : nullptr;
    }
    template <class T>
    static T* Pool(const engine::Template* tpl, engine::Transform* parent, bool worldPosStays) {
        Pooling::GenericPooler* p = Generic();
        return p ? p->InstantiateFromPool<T>(tpl, parent, worldPosStays) : nullptr;
    }
    template <class T>
    static T* Pool(const engine::Template* tpl, const glm::vec3& position, const glm::quat& rotation,
                   engine::Transform* parent, bool worldPosStays) {
        Pooling::GenericPooler* p = Generic();
        return p ? p->InstantiateFromPool<T>(tpl, position, rotation, parent, worldPosStays) : nullptr;
    }
    template <class T>
    static T* AutoPool(const engine::Template* tpl, const glm::vec3& position) {
        Pooling::AutoPooler* p = Auto();
        return p ? p->InstantiateFromPool<T>(tpl, position) : nullptr;
    }

    static void SustainPool(const engine::Template* tpl, int objCount, const glm::vec3& preWarmPos);
    static void SustainAutoPool(const engine::Template* tpl, int objCount, const glm::vec3& preWarmPos);

    // To the auto pooler when the element UsesAutoPool, else to the generic one.
    static void ReturnToPool(IGenericPoolElement& element);
    static void RemoveFromPool(IGenericPoolElement& element);

    // Every pool of both poolers (generic first), for reports.
    static std::vector<PoolStats> Stats();
    // Objects in every pool of both poolers; allocates nothing.
    static size_t TotalObjects();
    // [{"template", "pooler", "total", "in_use", "peak_in_use"}, ...]
    static nlohmann::json StatsJson();
    // Forgets the registered poolers and pre-warmer and preloads at once again.
    static void ResetForTests();

private:
    // Log an error when the pooler is missing.
    static Pooling::GenericPooler* Generic();
    static Pooling::AutoPooler* Auto();
};

}  // namespace Pooling
