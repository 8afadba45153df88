#pragma once
#include <cstdint>
#include <type_traits>

namespace engine {

// Base of everything a Ref<T> can point at (scene objects, components, assets).
// Each live object owns a slot in a global handle table; the slot's generation
// is bumped when the object dies, so stale handles read as none.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t HandleIndex() const { return index_; }
    uint32_t HandleGeneration() const { return generation_; }

    // Resolves a handle; nullptr when the object is gone (or index is 0).
    static Object* Resolve(uint32_t index, uint32_t generation);
    // Number of live objects, for leak reports.
    static uint32_t LiveCount();

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A handle that reads as none once its object is destroyed. T may be an
// Object type or an interface implemented by one.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Assign(p); }
    Ref& operator=(T* p) { Assign(p); return *this; }
    Ref& operator=(std::nullptr_t) { index_ = generation_ = 0; return *this; }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Assign(other.Get()); }

    T* Get() const {
        Object* o = Object::Resolve(index_, generation_);
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(o);
        else return dynamic_cast<T*>(o);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    template <class U>
    bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }

private:
    void Assign(T* p) {
        if (!p) { index_ = generation_ = 0; return; }
        const Object* o;
        if constexpr (std::is_base_of_v<Object, T>) o = p;
        else o = dynamic_cast<const Object*>(p);
        index_ = o ? o->HandleIndex() : 0;
        generation_ = o ? o->HandleGeneration() : 0;
    }
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
