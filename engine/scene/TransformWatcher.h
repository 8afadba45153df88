#pragma once

namespace engine {

class Transform;

// Told whenever the world pose of the transform it watches may have changed,
// and when its object's layer changed. The physics world keeps the colliders
// and bodies that moved on a list this way, instead of comparing every one of
// them before each query and step. Watchers form an intrusive list on the
// transform, so watching never allocates.
class TransformWatcher {
public:
    TransformWatcher() = default;
    TransformWatcher(const TransformWatcher&) = delete;
    TransformWatcher& operator=(const TransformWatcher&) = delete;

    virtual void TransformChanged() = 0;
    Transform* Watched() const { return watched_; }

protected:
    ~TransformWatcher();

private:
    friend class Transform;
    Transform* watched_ = nullptr;
    TransformWatcher* nextWatcher_ = nullptr;
};

}  // namespace engine
