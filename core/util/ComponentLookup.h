#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Collider;
}

namespace Utility {

// Cached answers to "which component of type T belongs to this collider":
// trigger and collision handlers ask many times per second for the same
// colliders, and the engine is asked once per collider and type between two
// clearings. A missing component is remembered like a found one. Answers do
// not change until ClearCache (at every game over), even if components come
// and go; a component destroyed since reads as none. Main thread only.
class ComponentLookup {
public:
    // The T on the collider's own scene object, or none.
    template <class T>
    static T* GetRef(const engine::Collider& collider) {
        return GetRef<T>(AsComponent(collider));
    }
    // The first T on the collider's scene object or its ancestors, or none.
    template <class T>
    static T* GetParentRef(const engine::Collider& collider) {
        return GetParentRef<T>(AsComponent(collider));
    }
    // GetRef, and when that is none, GetParentRef: the lookup the game uses.
    template <class T>
    static T* GetPhysRef(const engine::Collider& collider) {
        return GetPhysRef<T>(AsComponent(collider));
    }

    // The same for any component that stands for a collider.
    template <class T>
    static T* GetRef(const engine::Component& collider) {
        return Cast<T>(Lookup(Search::Own, collider, TypeKey<T>(), &FindOwn<T>));
    }
    template <class T>
    static T* GetParentRef(const engine::Component& collider) {
        return Cast<T>(Lookup(Search::Parents, collider, TypeKey<T>(), &FindInParents<T>));
    }
    template <class T>
    static T* GetPhysRef(const engine::Component& collider) {
        if (T* own = GetRef<T>(collider)) return own;
        return GetParentRef<T>(collider);
    }

    // Forgets every answer; keeps the memory for the next run.
    static void ClearCache();
    // Answers held (own and parent searches together).
    static size_t CachedCount();

private:
    enum class Search { Own, Parents };
    using Finder = engine::Component* (*)(const engine::SceneObject&);

    static const engine::Component& AsComponent(const engine::Collider& collider);
    static engine::Component* Lookup(Search search, const engine::Component& collider, const void* type,
                                     Finder find);

    // One address per type, the same in every translation unit.
    template <class T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    template <class T>
    static engine::Component* ToComponent(T* t) {
        if constexpr (std::is_base_of_v<engine::Component, T>) return t;
        else return dynamic_cast<engine::Component*>(t);
    }
    template <class T>
    static T* Cast(engine::Component* c) {
        if constexpr (std::is_base_of_v<engine::Component, T>) return static_cast<T*>(c);
        else return dynamic_cast<T*>(c);
    }
    template <class T>
    static engine::Component* FindOwn(const engine::SceneObject& o) {
        return ToComponent(o.GetComponent<T>());
    }
    template <class T>
    static engine::Component* FindInParents(const engine::SceneObject& o) {
        return ToComponent(o.GetComponentInParent<T>());
    }
};

}  // namespace Utility
