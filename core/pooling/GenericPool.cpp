#include "core/pooling/GenericPool.h"

#include <algorithm>

#include "engine/content/Template.h"
#include "engine/scene/Scene.h"

namespace Pooling {
namespace {

// The object a pool made for an element: the element's own object, or the
// ancestor of it that hangs directly under the holder.
engine::SceneObject& InstanceRoot(IGenericPoolElement& element, const engine::Transform* holder) {
    engine::Transform* t = &element.transform();
    while (t->Parent() && t->Parent() != holder) t = t->Parent();
    return holder && t->Parent() == holder ? t->GetSceneObject() : element.gameObject();
}

}  // namespace

GenericPool::GenericPool(const engine::Template* prefab, engine::Transform* parent, int id)
    : Parent(parent), Prefab(prefab), PrefabName(prefab ? prefab->Name() : std::string("(none)")), id_(id) {}

IGenericPoolElement* GenericPool::PoolFirst() {
    if (AvailableElements.Empty()) return nullptr;
    // The last one is the cheapest to take out of the set, and the one
    // returned most recently.
    IGenericPoolElement* e = AvailableElements[AvailableElements.Size() - 1];
    AvailableElements.Erase(e);
    InUseElements.Insert(e);
    peakInUse_ = std::max(peakInUse_, InUseElements.Size());
    return e;
}

void GenericPool::AddToPool(IGenericPoolElement& element) {
    element.SetPoolRef(id_);
    AvailableElements.Erase(&element);
    InUseElements.Insert(&element);
    peakInUse_ = std::max(peakInUse_, InUseElements.Size());
    ReserveForAll();
}

void GenericPool::ReturnToPool(IGenericPoolElement& element) {
    element.transform().SetParent(Parent.Get(), false);
    const bool added = AvailableElements.Insert(&element);
    InUseElements.Erase(&element);
    element.SetIsCommissioned(false);
    if (added) ReserveForAll();
}

void GenericPool::RemoveFromPool(IGenericPoolElement& element) {
    AvailableElements.Erase(&element);
    InUseElements.Erase(&element);
    std::replace(_elementBuffer.begin(), _elementBuffer.end(), &element, static_cast<IGenericPoolElement*>(nullptr));
}

void GenericPool::TrimTo(int objCount) {
    if (objCount <= 0) return;
    const size_t keep = static_cast<size_t>(objCount);
    if (AvailableElements.Size() <= keep) return;
    _elementBuffer.assign(AvailableElements.begin(), AvailableElements.end());
    const engine::Transform* holder = Parent.Get();
    for (size_t i = keep; i < _elementBuffer.size(); ++i) {
        IGenericPoolElement* e = _elementBuffer[i];
        AvailableElements.Erase(e);
        InUseElements.Erase(e);
        engine::SceneObject& object = InstanceRoot(*e, holder);
        object.GetScene().Destroy(object);
    }
    _elementBuffer.clear();
}

void GenericPool::ForceDecommissionAll() {
    _elementBuffer.assign(InUseElements.begin(), InUseElements.end());
    // An element destroyed meanwhile is blanked in the buffer (RemoveFromPool).
    for (size_t i = 0; i < _elementBuffer.size(); ++i)
        if (IGenericPoolElement* e = _elementBuffer[i]) e->Decommission(false);
    _elementBuffer.clear();
    InUseElements.Clear();
}

PoolStats GenericPool::Stats(bool isAuto) const {
    PoolStats s;
    s.Template = PrefabName;
    s.Auto = isAuto;
    s.Total = GetTotalObjectCount();
    s.InUse = InUseElements.Size();
    s.PeakInUse = peakInUse_;
    return s;
}

// Both sets, and the buffer used for trims and forced returns, get room for
// every element of the pool, so moving elements never allocates. Runs only
// when the pool gains an element, which instantiating costs far more.
void GenericPool::ReserveForAll() {
    const size_t total = GetTotalObjectCount();
    if (total <= reserved_) return;
    reserved_ = total;
    AvailableElements.Reserve(total);
    InUseElements.Reserve(total);
    _elementBuffer.reserve(total);
}

}  // namespace Pooling
