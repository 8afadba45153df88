/*
 * Keeps a local position, rotation and scale per transform and derives world values through the
 * parent chain. Setters write local values and call MarkDirty, which spreads down the children;
 * LocalToWorld rebuilds the cached matrix only when it is next asked for. Rotation and LossyScale
 * are not cached and walk the parents on each call. Watchers form a linked list threaded through
 * the watchers themselves, and whichever side dies first unlinks the other.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/EulerAngles.h"
#include "engine/scene/SceneObject.h"

namespace engine {

TransformWatcher::~TransformWatcher() {
    if (watched_) watched_->RemoveWatcher(*this);
}

Transform::~Transform() {
    while (watchers_) {
        TransformWatcher* w = watchers_;
        watchers_ = w->nextWatcher_;
        // Clearing this keeps the watcher's own destructor from calling back into a transform that
        // is gone.
        w->watched_ = nullptr;
        w->nextWatcher_ = nullptr;
    }
}

void Transform::AddWatcher(TransformWatcher& w) {
    if (w.watched_ == this) return;
    // A watcher has a single next link, so it can sit in one transform's list at a time.
    if (w.watched_) w.watched_->RemoveWatcher(w);
    w.watched_ = this;
    w.nextWatcher_ = watchers_;
    watchers_ = &w;
}

void Transform::RemoveWatcher(TransformWatcher& w) {
    if (w.watched_ != this) return;
    // p points at the link leading to the current watcher, so removing the head needs no separate
    // case.
    for (TransformWatcher** p = &watchers_; *p; p = &(*p)->nextWatcher_)
        if (*p == &w) {
            *p = w.nextWatcher_;
            break;
        }
    w.watched_ = nullptr;
    w.nextWatcher_ = nullptr;
}

void Transform::NotifyWatchers() {
    for (TransformWatcher* w = watchers_; w;) {
        TransformWatcher* next = w->nextWatcher_;  // a watcher may stop watching when told
        w->TransformChanged();
        w = next;
    }
}

void Transform::MarkDirty() {
    ++stamp_;
    if (watchers_) NotifyWatchers();
    if (dirty_) {
        // Children of a dirty transform are dirty already, but their stamps
        // must still move so that physics sees the change.
        for (Transform* c : children_) c->MarkDirty();
        return;
    }
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) { localPosition_ = p; MarkDirty(); }
// Normalised here because Rotation returns this value unchanged for a root.
void Transform::SetLocalRotation(const glm::quat& r) { localRotation_ = glm::normalize(r); MarkDirty(); }
void Transform::SetLocalScale(const glm::vec3& s) { localScale_ = s; MarkDirty(); }
void Transform::SetLocalEulerAngles(const glm::vec3& deg) { SetLocalRotation(EulerToQuat(deg)); }

const glm::mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        // Points are scaled, then rotated, then moved: with scale 2, no rotation and position (1,
        // 0, 0), the point (1, 0, 0) lands on (3, 0, 0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        // Asking the parent first rebuilds any dirty ancestors, which keeps a clean transform from
        // sitting under a dirty one.
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

glm::quat Transform::Rotation() const {
    return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

// Multiplies axis by axis and ignores rotation. Under a parent scaled (2, 1, 1), a unit-scale
// child turned 90 degrees about Z still reports (2, 1, 1), though its own x axis now lies along
// the parent's unscaled y.
glm::vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }

void Transform::SetPosition(const glm::vec3& p) {
    // Converts to the parent's space: under an unrotated parent at x = 5 with scale 2, a world x
    // of 9 is stored as 2. The inverse needs a parent scale without zero axes.
    SetLocalPosition(parent_ ? glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& r) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
}

void Transform::SetEulerAngles(const glm::vec3& deg) { SetRotation(EulerToQuat(deg)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f)); }

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(p, 1.0f));
}

// Undoes rotation only, so the vector keeps its length, unlike InverseTransformPoint, which also
// undoes position and scale.
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

Transform* Transform::Find(const std::string& childName) const {
    // Looks at direct children only; deeper descendants are not searched.
    for (Transform* c : children_)
        if (c->GetSceneObject().Name() == childName) return c;
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk begins at this transform, so it counts as a child of itself; SetParent relies on
    // that to refuse self-parenting.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Cuts the link only. The pose, dirty mark and activity are left for the caller, and SetParent
// brings them up to date.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose has to be read before detaching, while the old parent still contributes to
    // it.
    const glm::vec3 pos = Position();
    const glm::quat rot = Rotation();
    const glm::vec3 scale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            // The fields are written directly so that the single MarkDirty below covers all three.
            // For scale, a world value of 4 under a parent of 2 becomes a local 2.
            localPosition_ = glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(pos, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * rot);
            localScale_ = scale / parent_->LossyScale();
        } else {
            localPosition_ = pos;
            localRotation_ = rot;
            localScale_ = scale;
        }
    }
    // Needed even when the local values are kept, because the world matrix depends on the new
    // parent.
    MarkDirty();
    // Comes last, so OnEnable and OnDisable see the finished link and pose. A root counts as
    // having an active parent.
    GetSceneObject().RefreshActiveInHierarchy(parent_ ? parent_->GetSceneObject().ActiveInHierarchy() : true);
}

}  // namespace engine
