#pragma once
#include "core/pooling/IGenericPoolElement.h"
#include "engine/scene/Component.h"

namespace Pooling {

// A component base that implements the bookkeeping half of the element
// contract: the three pool-written properties, the scene object accessors,
// and leaving the pool when destroyed. By default Commission activates the
// scene object and Decommission (when commissioned) deactivates it and
// returns it; IsAvailable answers false (only the owner returns it).
class GenericPoolElement : public engine::Component, public IGenericPoolElement {
public:
    ~GenericPoolElement() override;

    int PoolRef() const final { return poolRef_; }
    void SetPoolRef(int poolRef) final { poolRef_ = poolRef; }
    bool IsCommissioned() const final { return isCommissioned_; }
    void SetIsCommissioned(bool commissioned) final { isCommissioned_ = commissioned; }
    bool UsesAutoPool() const final { return usesAutoPool_; }
    void SetUsesAutoPool(bool usesAutoPool) final { usesAutoPool_ = usesAutoPool; }
    engine::SceneObject& gameObject() const final { return GetSceneObject(); }
    engine::Transform& transform() const final { return GetTransform(); }

    bool IsAvailable() const override { return false; }
    void Commission() override;
    void Decommission(bool bForce) override;

private:
    int poolRef_ = 0;
    bool isCommissioned_ = false;
    bool usesAutoPool_ = false;
};

}  // namespace Pooling
