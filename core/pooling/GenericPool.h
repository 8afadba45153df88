#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/pooling/IGenericPoolElement.h"
#include "engine/scene/Object.h"
#include "engine/util/PtrSet.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace Pooling {

// What a pool holds, for reports and leak checks.
struct PoolStats {
    std::string Template;   // the template's name
    bool Auto = false;      // belongs to the auto pooler
    size_t Total = 0;       // available plus in use
    size_t InUse = 0;
    size_t PeakInUse = 0;   // the most elements in use at once since the pool was made
};

// The instances of one template, each either available or in use (never
// both). Moving an element between the sets never allocates once the pool
// has reached its size.
class GenericPool {
public:
    GenericPool(const engine::Template* prefab, engine::Transform* parent, int id);
    virtual ~GenericPool() = default;
    GenericPool(const GenericPool&) = delete;
    GenericPool& operator=(const GenericPool&) = delete;

    // The holder object's transform: available elements hang under it.
    engine::Ref<engine::Transform> Parent;
    const engine::Template* Prefab;
    // The template's name, kept so reports need not reach a template that
    // may already be gone at shutdown.
    std::string PrefabName;
    engine::PtrSet<IGenericPoolElement> InUseElements;
    engine::PtrSet<IGenericPoolElement> AvailableElements;

    // The pool's identity, unique among the pools of the program (PoolRef).
    int Id() const { return id_; }

    bool HasAvailableElements() const { return !AvailableElements.Empty(); }
    size_t AvailableElementsCount() const { return AvailableElements.Size(); }
    size_t GetTotalObjectCount() const { return AvailableElements.Size() + InUseElements.Size(); }
    size_t PeakInUse() const { return peakInUse_; }

    // Moves one available element to the in-use set (the one returned last)
    // and returns it; nullptr when none is available.
    IGenericPoolElement* PoolFirst();
    template <class T>
    T* PoolFirst() {
        return dynamic_cast<T*>(PoolFirst());
    }

    // Keeps the first objCount available elements and destroys the others;
    // in-use elements are left alone. Does nothing for objCount <= 0.
    virtual void TrimTo(int objCount);
    // A new element made by this pool: takes the pool's identity, in use.
    void AddToPool(IGenericPoolElement& element);
    // Re-parents under the holder (local values kept), makes it available.
    void ReturnToPool(IGenericPoolElement& element);
    // Forgets the element (it is being destroyed).
    void RemoveFromPool(IGenericPoolElement& element);
    // Decommissions every element in use, then empties the in-use set.
    void ForceDecommissionAll();

    PoolStats Stats(bool isAuto) const;

private:
    void ReserveForAll();

    int id_;
    size_t peakInUse_ = 0;
    size_t reserved_ = 0;  // both sets can hold this many without growing
    std::vector<IGenericPoolElement*> _elementBuffer;
};

}  // namespace Pooling
