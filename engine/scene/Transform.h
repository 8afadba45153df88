#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/TransformWatcher.h"

namespace engine {

// Position, rotation and scale of a scene object, relative to its parent.
// World values are cached and recomputed lazily when the object or an
// ancestor moved. Every scene object has exactly one, created with it.
class Transform final : public Component {
public:
    glm::vec3 LocalPosition() const { return localPosition_; }
    glm::quat LocalRotation() const { return localRotation_; }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    // Euler angles in degrees, turned about Z, then X, then Y (EulerAngles.h).
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    glm::vec3 EulerAngles() const;  // degrees, in the order of EulerToQuat
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    Transform* Parent() const { return parent_; }
    const std::vector<Transform*>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return children_[i]; }
    Transform* Find(const std::string& childName) const;  // direct children only
    // Makes room for n children, so parenting that many never allocates.
    void ReserveChildren(size_t n) { children_.reserve(n); }
    bool IsChildOf(const Transform& other) const;         // self counts
    Transform& Root();

    // Re-parents. With worldPositionStays the world pose is kept (the local
    // values change); otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    // Bumped whenever the world pose of this transform may have changed;
    // physics compares it to know what to sync.
    uint64_t ChangeStamp() const { return stamp_; }

    // Watchers are told of every possible change of the world pose (and of
    // the object's layer). A watcher watches one transform at a time;
    // watching another first stops watching the old one.
    void AddWatcher(TransformWatcher& w);
    void RemoveWatcher(TransformWatcher& w);
    void NotifyWatchers();

    ~Transform() override;

private:
    friend class SceneObject;
    friend class Scene;
    void MarkDirty();
    void DetachFromParent();

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
    uint64_t stamp_ = 1;
    TransformWatcher* watchers_ = nullptr;
};

}  // namespace engine
