/*
 * Builds a scene object around its Transform and carries activation and teardown to its
 * components. New components pass through AttachUninitialised, which does the bookkeeping, and
 * Attach adds Awake and enabling on top. SetActive combines the parent's state with the object's
 * own, and RefreshActiveInHierarchy pushes the result down the Transform tree.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto t = std::unique_ptr<Transform>(new Transform());
    transform_ = t.get();
    t->owner_ = this;
    // The transform does not go through Attach, so it is marked awake here;
    // RefreshActiveInHierarchy skips components that are not.
    t->awoken_ = true;
    stayListeners_ = 1;  // the transform, until its first stay event
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

int SceneObject::LoadedSceneId() const {
    // Only the root's id counts, so re-parenting under another root can change the answer.
    const Transform* t = transform_;
    while (t->Parent()) t = t->Parent();
    return t->GetSceneObject().sceneId_;
}

void SceneObject::SetLayer(int layer) {
    const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (clamped == layer_) return;
    layer_ = clamped;
    if (transform_) transform_->NotifyWatchers();
}

Component* SceneObject::AttachUninitialised(std::unique_ptr<Component> c) {
    c->owner_ = this;
    componentKinds_ |= c->Kinds();
    if (c->HearsTriggerStay()) ++stayListeners_;
    components_.push_back(std::move(c));
    return components_.back().get();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = AttachUninitialised(std::move(c));
    raw->awoken_ = true;
    raw->Awake();
    // Tested after Awake, which may itself have deactivated the object.
    if (activeInHierarchy_ && !destroying_) raw->SetActiveState(true);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_->Parent();
    RefreshActiveInHierarchy(parent ? parent->GetSceneObject().ActiveInHierarchy() : true);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // An unchanged state ends the walk: below a child that is switched off itself, nothing needs
    // telling.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: a callback may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->awoken_) c->SetActiveState(now && !destroying_);
        // The nested call has already spread the newer state, and going on would overwrite it with
        // the old one.
        if (activeInHierarchy_ != now) return;  // a callback flipped us again
    }
    const auto& children = transform_->Children();
    for (size_t i = 0; i < children.size(); ++i) children[i]->GetSceneObject().RefreshActiveInHierarchy(now);
}

void SceneObject::DestroyComponents() {
    // Every component is disabled and its routines stopped before the first OnDestroy runs.
    for (auto& c : components_) {
        if (c->live_) c->SetActiveState(false);
        c->StopAllRoutines();
    }
    for (auto& c : components_)
        if (c->awoken_ && c.get() != transform_) c->OnDestroy();
    // Moved out first, so a callback that registers another cannot disturb this loop.
    auto callbacks = std::move(onDestroyed_);
    for (auto& fn : callbacks) fn();
}

}  // namespace engine
