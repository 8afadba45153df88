#pragma once

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Pooling {

// The contract of everything a pool hands out. The pool moves an element
// between its two sets; the element switches its own scene object on in
// Commission and off in Decommission, and gives itself back from Decommission
// with PoolingExt::ReturnToPool. An element that is destroyed must call
// PoolingExt::RemoveFromPool (GenericPoolElement does it for its subclasses).
class IGenericPoolElement {
public:
    // Identity of the pool that owns the element; written by the pool.
    virtual int PoolRef() const = 0;
    virtual void SetPoolRef(int poolRef) = 0;
    // The element has finished its work and may be returned automatically;
    // read only by the auto pooler.
    virtual bool IsAvailable() const = 0;
    // In use; written by the pooler (true when handed out, false when made or returned).
    virtual bool IsCommissioned() const = 0;
    virtual void SetIsCommissioned(bool commissioned) = 0;
    // Belongs to the auto pooler; decides where it is returned. Written when made.
    virtual bool UsesAutoPool() const = 0;
    virtual void SetUsesAutoPool(bool usesAutoPool) = 0;
    // Reset per-use state and activate the scene object.
    virtual void Commission() = 0;
    // Stop, deactivate the scene object and return to the pool; bForce asks
    // for a full reset instead of a gentle one.
    virtual void Decommission(bool bForce) = 0;
    virtual engine::SceneObject& gameObject() const = 0;
    virtual engine::Transform& transform() const = 0;

protected:
    virtual ~IGenericPoolElement() = default;
};

}  // namespace Pooling
