#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

// A named object in a scene, owning its components; its Transform is always
// the first component. Parent/child links go through the Transform.
class SceneObject final : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Deactivation disables the components of this object and its children
    // (OnDisable, routines stopped); activation enables them again.
    void SetActive(bool active);
    bool IsDestroying() const { return destroying_; }
    // The loaded scene this object belongs to: its root's (0 for objects made
    // outside any scene load, such as a test's own).
    int LoadedSceneId() const;
    // True while the scene load that made it has not yet woken its scene:
    // such an object is invisible to the finds.
    bool IsLoading() const { return loading_; }

    Transform& GetTransform() const { return *transform_; }
    Scene& GetScene() const { return *scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (content loading); Awake is not called here.
    Component* AttachUninitialised(std::unique_ptr<Component> c);

    // Whether any of its components may still listen to trigger stay events
    // (Component::HearsTriggerStay), kept as a count: the physics world asks
    // for every overlap that goes on, every step.
    bool AnyComponentHearsTriggerStay() const { return stayListeners_ > 0; }

    // Whether any component has one of these kinds: a quick no.
    bool HasComponentKind(uint32_t kinds) const { return (componentKinds_ & kinds) != 0; }
    // The first component of a kind, as the type that sets that kind (T or a
    // base of it): what GetComponent<T> finds, without a cast per component.
    template <class T>
    T* GetComponentOfKind(uint32_t kind) const {
        if (!(componentKinds_ & kind)) return nullptr;
        for (const auto& c : components_)
            if (c->Kinds() & kind) return static_cast<T*>(c.get());
        return nullptr;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Self first, then ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->Parent())
            if (T* c = t->GetSceneObject().template GetComponent<T>()) return c;
        return nullptr;
    }
    // Self and all descendants, depth first.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_->Children())
            child->GetSceneObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (Transform* child : transform_->Children())
            if (T* c = child->GetSceneObject().template GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Runs when this object is destroyed (after OnDestroy of its components);
    // signal subscriptions bound to the object's lifetime use this.
    void OnDestroyed(std::function<void()> fn) { onDestroyed_.push_back(std::move(fn)); }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class ContentBuilder;
    void Attach(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy(bool parentActive);
    void DestroyComponents();  // OnDisable/OnDestroy, then the callbacks

    Scene* scene_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool loading_ = false;
    int sceneId_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentKinds_ = 0;  // every component's Kinds, or'ed
    int stayListeners_ = 0;        // components whose HearsTriggerStay holds
    std::vector<std::function<void()>> onDestroyed_;
};

}  // namespace engine
