#pragma once
#include <cstddef>
#include <vector>

#include "engine/scene/Object.h"

namespace Triggers {

// The colliders a detection trigger holds between sweeps, in the order they
// were added (the enumeration order the game relies on). Entries keep a
// handle, so an object destroyed in between reads as none and is skipped
// instead of dangling. Sets stay small: linear search, no allocation once
// grown.
template <class T>
class RefSet {
public:
    bool Contains(const T* p) const {
        for (const Item& i : items_)
            if (i.ptr == p && i.ref.Get() == p) return true;
        return false;
    }
    bool Insert(T* p) {
        if (!p || Contains(p)) return false;
        items_.push_back({p, engine::Ref<T>(p)});
        return true;
    }
    bool Erase(const T* p) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].ptr == p && items_[i].ref.Get() == p) {
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }
    void EraseAt(size_t i) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i)); }
    void Clear() { items_.clear(); }
    size_t Size() const { return items_.size(); }
    T* At(size_t i) const { return items_[i].ref.Get(); }  // none once destroyed
    void CopyFrom(const RefSet& other) { items_ = other.items_; }

private:
    struct Item {
        T* ptr;
        engine::Ref<T> ref;
    };
    std::vector<Item> items_;
};

}  // namespace Triggers
