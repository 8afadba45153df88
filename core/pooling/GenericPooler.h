#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/pooling/GenericPool.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Template;
}

namespace Pooling {

// Keeps one pool per template under its own scene object, which lives for the
// whole game. Elements are handed out with InstantiateFromPool<T> and come
// back when their owners decommission them. Objects a pool makes get their
// at-creation call inside the instantiate call, under the pool's holder,
// before they are moved where the caller asked.
class GenericPooler : public engine::Component {
public:
    // Where a handed-out element goes: parent first, then world position and rotation.
    struct Placement {
        bool reparent = false;
        engine::Transform* parent = nullptr;
        bool worldPositionStays = false;
        bool setPosition = false;
        glm::vec3 position{0.0f};
        bool setRotation = false;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Takes an element of the template's pool (made if missing; instantiated
    // if none is available), places it, marks it commissioned and calls
    // Commission. T is the component wanted back: the element itself or a
    // component on its scene object. nullptr when the template is missing,
    // cannot be instantiated or carries no element.
    template <class T>
    T* InstantiateFromPool(const engine::Template* tpl) {
        return As<T>(InstantiateElement(tpl, {}));
    }
    template <class T>
    T* InstantiateFromPool(const engine::Template* tpl, const glm::vec3& position) {
        return As<T>(InstantiateElement(tpl, {.setPosition = true, .position = position}));
    }
    template <class T>
    T* InstantiateFromPool(const engine::Template* tpl, const glm::quat& rotation) {
        return As<T>(InstantiateElement(tpl, {.setRotation = true, .rotation = rotation}));
    }
    template <class T>
    T* InstantiateFromPool(const engine::Template* tpl, const glm::vec3& position, const glm::quat& rotation) {
        return As<T>(InstantiateElement(
            tpl, {.setPosition = true, .position = position, .setRotation = true, .rotation = rotation}));
    }
    template <class T>
    T* InstantiateFromPool(const engine::Template* tpl, engine::Transform* parent, bool worldPositionStays) {
        return As<T>(InstantiateElement(
            tpl, {.reparent = true, .parent = parent, .worldPositionStays = worldPositionStays}));
    }
    template <class T>
    T* InstantiateFromPool(const engine::Template* tpl, const glm::vec3& position, const glm::quat& rotation,
                           engine::Transform* parent, bool worldPositionStays) {
        return As<T>(InstantiateElement(tpl, {.reparent = true,
                                              .parent = parent,
                                              .worldPositionStays = worldPositionStays,
                                              .setPosition = true,
                                              .position = position,
                                              .setRotation = true,
                                              .rotation = rotation}));
    }
    template <class T>
    T* InstantiateFromPool(const engine::Template* tpl, const glm::vec3& position, engine::Transform* parent,
                           bool worldPositionStays) {
        return As<T>(InstantiateElement(tpl, {.reparent = true,
                                              .parent = parent,
                                              .worldPositionStays = worldPositionStays,
                                              .setPosition = true,
                                              .position = position}));
    }
    template <class T>
    T* InstantiateFromPool(const engine::Template* tpl, const glm::quat& rotation, engine::Transform* parent,
                           bool worldPositionStays) {
        return As<T>(InstantiateElement(tpl, {.reparent = true,
                                              .parent = parent,
                                              .worldPositionStays = worldPositionStays,
                                              .setRotation = true,
                                              .rotation = rotation}));
    }

    // What every overload above does, with the element as it is.
    virtual IGenericPoolElement* InstantiateElement(const engine::Template* tpl, const Placement& placement);
    // The template's pool (made if missing), then ObtainElement; no
    // placement, no commissioning.
    IGenericPoolElement* TakeFromPool(const engine::Template* tpl);
    template <class T>
    T* TakeFromPool(const engine::Template* tpl) {
        return As<T>(TakeFromPool(tpl));
    }
    // An available element of the pool, else a new one (EngineInstantiate).
    virtual IGenericPoolElement* ObtainElement(GenericPool& pool);
    // Instantiates the template under the pool's holder and adds its element
    // (on the root object, else on a child) to the pool as in use.
    virtual IGenericPoolElement* EngineInstantiate(GenericPool& pool);
    virtual void OnEngineInstantiatePostProcess(IGenericPoolElement& element);

    // Makes the template's pool with its holder object under this pooler.
    GenericPool& InstantiatePool(const engine::Template* tpl);
    GenericPool* FindPool(const engine::Template* tpl) const;
    // Brings the number of available elements (in-use ones do not count) to
    // objCount: makes the missing ones or destroys the surplus; a count of 0
    // or less never destroys anything.
    void SustainPool(const engine::Template* tpl, int objCount, const glm::vec3& prewarmPos, bool autoPool);
    // Makes objCount inactive, available elements, each placed at prewarmPos
    // before it goes under the holder (local values kept).
    void InitializeObjects(const engine::Template* tpl, int objCount, const glm::vec3& prewarmPos, bool isAuto);
    // Makes the element available again, under its pool's holder. The
    // element has deactivated itself (Decommission); the pooler does not.
    void ReturnToPool(IGenericPoolElement& element);
    // Forgets an element that is being destroyed.
    virtual void RemoveFromPool(IGenericPoolElement& element);
    void ForceDecommissionAll();
    // Available plus in use; 0 when the template has no pool.
    int GetTotalObjectCount(const engine::Template* tpl) const;

    virtual bool IsAutoPooler() const { return false; }
    // One entry per pool, ordered by template name.
    void CollectStats(std::vector<PoolStats>& out) const;
    // Objects in all its pools; allocates nothing.
    size_t TotalObjects() const;
    // The template of each pool, ordered by template name.
    void CollectTemplates(std::vector<const engine::Template*>& out) const;
    // The pools that have elements in use (what is left at shutdown).
    std::vector<PoolStats> StillInUse() const;

protected:
    void Awake() override { AfterAwake(); }
    // Registers this pooler with PoolingExt.
    virtual void AfterAwake();
    // Logs what is still in use (info level).
    void OnDestroy() override;

    template <class T>
    static T* As(IGenericPoolElement* e) {
        if (!e) return nullptr;
        if (T* t = dynamic_cast<T*>(e)) return t;
        return e->gameObject().template GetComponent<T>();
    }

    std::unordered_map<const engine::Template*, std::unique_ptr<GenericPool>> PoolerLibrary;
    std::unordered_map<int, GenericPool*> HashReference;
};

}  // namespace Pooling
