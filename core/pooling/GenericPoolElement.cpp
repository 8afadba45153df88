#include "core/pooling/GenericPoolElement.h"

#include "core/pooling/PoolingExt.h"
#include "engine/scene/SceneObject.h"

namespace Pooling {

// Runs after the subclass is gone; the pools only need the pointer and the
// pool-written properties, which live in this base.
GenericPoolElement::~GenericPoolElement() { PoolingExt::RemoveFromPool(*this); }

void GenericPoolElement::Commission() { GetSceneObject().SetActive(true); }

void GenericPoolElement::Decommission(bool) {
    if (!isCommissioned_) return;
    GetSceneObject().SetActive(false);
    PoolingExt::ReturnToPool(*this);
}

}  // namespace Pooling
