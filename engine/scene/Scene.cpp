/*
 * Owns the scene objects and drives their components' Start and per-phase callbacks. Destroy only
 * marks and queues a subtree; FlushDestroyed later tears down components, cuts hierarchy links and
 * frees the objects. Components report going live or not through OnComponentLive, which fills the
 * start queue and the callback lists that the Run methods walk. Several loaded scenes can share
 * this one container, told apart by the id on each object, and unloading works by destroying the
 * root objects with a given id.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/content/Template.h"

namespace engine {

Scene::Scene() {
    // The engine's per-frame, fixed and late callback lists and the start
    // queue gain an entry whenever a component with such a callback is
    // enabled, and pooled objects are enabled during runs: room for a few
    // hundred each keeps a run from growing a list.
    constexpr size_t kCallbackRoom = 256;
    updates_.items.reserve(kCallbackRoom);
    fixedUpdates_.items.reserve(kCallbackRoom);
    lateUpdates_.items.reserve(kCallbackRoom);
    startQueue_.reserve(kCallbackRoom);
}
// Done in the destructor body, while the lists and queues that components unregister from still
// exist.
Scene::~Scene() { DestroyAll(); }

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    ++created_;
    SceneObject& o = *objects_.back();
    // A scene under construction takes precedence over the active one, and a parent overrides
    // both: with building 0 and active 3 the object gets 3, but under a parent from scene 2 it
    // gets 2.
    o.sceneId_ = buildingScene_ ? buildingScene_ : activeScene_;
    if (parent) {
        o.sceneId_ = parent->GetSceneObject().sceneId_;
        o.GetTransform().SetParent(parent, false);
    }
    return o;
}

SceneObject& Scene::Instantiate(const Template& tpl, Transform* parent) { return tpl.Instantiate(*this, parent); }

SceneObject& Scene::Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    SceneObject& o = tpl.Instantiate(*this, parent);
    o.GetTransform().SetPositionAndRotation(position, rotation);
    return o;
}

SceneObject* Scene::Find(const std::string& name) const {
    // Objects are kept in creation order, so among equal names the oldest eligible one is
    // returned. The cost grows with the number of objects.
    for (const auto& o : objects_)
        if (!o->destroying_ && !o->loading_ && o->ActiveInHierarchy() && o->Name() == name) return o.get();
    return nullptr;
}

void Scene::Destroy(SceneObject& object) {
    if (object.destroying_) return;
    object.destroying_ = true;
    destroyQueue_.push_back(&object);
    // The mark is set before descending, so a child that was destroyed earlier is not queued
    // twice. Parents enter the queue ahead of the children they take with them.
    for (Transform* child : object.GetTransform().Children()) Destroy(child->GetSceneObject());
}

void Scene::DestroyImmediate(SceneObject& object) {
    Destroy(object);
    // Flushes the whole queue, not just this object; the reference must not be used afterwards.
    FlushDestroyed();
}

void Scene::Release(SceneObject& object) {
    object.DestroyComponents();
    object.GetTransform().DetachFromParent();
    // Children are unlinked here because this object is about to be freed, and a child must not
    // keep a pointer to it. A child released later in the same batch therefore already has no
    // parent.
    for (Transform* child : object.GetTransform().children_) child->parent_ = nullptr;
    object.GetTransform().children_.clear();
}

void Scene::FlushDestroyed() {
    while (!destroyQueue_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(destroyQueue_);
        for (SceneObject* o : batch) Release(*o);
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [](const std::unique_ptr<SceneObject>& o) { return o->destroying_; }),
                       objects_.end());
    }
}

void Scene::DestroyAll() {
    for (auto& o : objects_)
        if (!o->GetTransform().Parent()) Destroy(*o);
    FlushDestroyed();
    startQueue_.clear();
    loadedScenes_.clear();
    // nextSceneId_ is not reset, so ids from before the clear are not handed out again.
    activeScene_ = buildingScene_ = 0;
}

int Scene::AddLoadedScene(std::string name) {
    // The entry starts as not loaded; until MarkSceneLoaded is called with the returned id,
    // KeepOnly spares its objects.
    loadedScenes_.push_back({nextSceneId_, std::move(name), false});
    return nextSceneId_++;
}

void Scene::MarkSceneLoaded(int id) {
    for (LoadedScene& s : loadedScenes_)
        if (s.id == id) s.loaded = true;
}

const Scene::LoadedScene* Scene::FindLoadedScene(const std::string& name) const {
    const LoadedScene* found = nullptr;
    // The first match wins unless a later one is loaded and it is not: with "A" loading followed
    // by "A" loaded, the second is returned. The result points into loadedScenes_, so adding or
    // erasing entries can invalidate it.
    for (const LoadedScene& s : loadedScenes_)
        if (s.name == name && (!found || (s.loaded && !found->loaded))) found = &s;
    return found;
}

// Objects are only queued here and stay in memory until the next flush, whereas the scene entry
// goes at once. If the active scene was unloaded, the oldest remaining entry becomes active, or 0
// when none is left.
void Scene::UnloadScene(int id) {
    for (auto& o : objects_)
        if (!o->GetTransform().Parent() && o->sceneId_ == id) Destroy(*o);
    loadedScenes_.erase(std::remove_if(loadedScenes_.begin(), loadedScenes_.end(),
                                       [id](const LoadedScene& s) { return s.id == id; }),
                        loadedScenes_.end());
    if (activeScene_ == id) activeScene_ = loadedScenes_.empty() ? 0 : loadedScenes_.front().id;
}

bool Scene::StillLoading(int id) const {
    for (const LoadedScene& s : loadedScenes_)
        if (s.id == id) return !s.loaded;
    // An id with no entry counts as not loading, so KeepOnly also destroys objects whose scene is
    // no longer listed.
    return false;
}

void Scene::KeepOnly(int id) {
    // A scene still being built is its load's to finish or drop: its
    // builder holds its objects.
    for (auto& o : objects_)
        if (!o->GetTransform().Parent() && o->sceneId_ != id && !StillLoading(o->sceneId_)) Destroy(*o);
    FlushDestroyed();
    // With scenes 1 and 2 loaded and 3 loading, KeepOnly(2) drops entry 1 and keeps 2 and 3.
    loadedScenes_.erase(std::remove_if(loadedScenes_.begin(), loadedScenes_.end(),
                                       [id](const LoadedScene& s) { return s.id != id && s.loaded; }),
                        loadedScenes_.end());
    activeScene_ = id;
}

void Scene::CallbackList::Add(Component* c) {
    if (std::find(items.begin(), items.end(), c) == items.end()) items.push_back(c);
}

void Scene::CallbackList::Remove(Component* c) {
    auto it = std::find(items.begin(), items.end(), c);
    if (it == items.end()) return;
    // Erasing during a pass would shift later entries down and make Run skip one, so the slot is
    // blanked instead and Compact closes the gap later.
    if (iterating) {
        *it = nullptr;
        holes = true;
    } else {
        items.erase(it);
    }
}

void Scene::CallbackList::Compact() {
    // iterating is a depth count, so with nested passes over one list only the outermost compacts.
    if (!holes || iterating) return;
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    holes = false;
}

void Scene::OnComponentLive(Component& c, bool live) {
    if (live) {
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
        if (c.callbacks_ & Component::kUpdate) updates_.Add(&c);
        if (c.callbacks_ & Component::kFixedUpdate) fixedUpdates_.Add(&c);
        if (c.callbacks_ & Component::kLateUpdate) lateUpdates_.Add(&c);
    } else {
        if (c.startQueued_) {
            auto it = std::find(startQueue_.begin(), startQueue_.end(), &c);
            // Blanked rather than erased, because RunStarts may be walking this queue by index.
            if (it != startQueue_.end()) *it = nullptr;
            c.startQueued_ = false;
        }
        // Called for all three lists whatever the component asked for; Remove ignores one that is
        // not listed.
        updates_.Remove(&c);
        fixedUpdates_.Remove(&c);
        lateUpdates_.Remove(&c);
    }
}

void Scene::RunStarts() {
    // Start may enable further components; those start in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        startQueue_[i] = nullptr;
        c->startQueued_ = false;
        if (!c->live_ || c->started_) continue;
        // Set before the call, so a Start that disables and re-enables its own component does not
        // queue it again. A component disabled before its turn stays unstarted and is queued anew
        // when it next goes live.
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

template <class Fn>
void Scene::Run(CallbackList& list, Fn fn) {
    ++list.iterating;
    // The length is fixed up front, so components added during the pass wait for the next one.
    // Access is by index because such an addition may reallocate the vector.
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        // Components are listed as soon as they go live, but get no callback until RunStarts has
        // reached them.
        if (c && c->started_) fn(*c);
    }
    --list.iterating;
    list.Compact();
}

void Scene::RunUpdates() { Run(updates_, [](Component& c) { c.Update(); }); }
void Scene::RunFixedUpdates() { Run(fixedUpdates_, [](Component& c) { c.FixedUpdate(); }); }
void Scene::RunLateUpdates() { Run(lateUpdates_, [](Component& c) { c.LateUpdate(); }); }

int Scene::AddLoadedListener(LoadedListener listener) {
    loadedListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void Scene::RemoveLoadedListener(int id) {
    for (auto it = loadedListeners_.begin(); it != loadedListeners_.end(); ++it)
        if (it->first == id) {
            loadedListeners_.erase(it);
            return;
        }
}

void Scene::NotifyLoaded(const std::string& sceneName) {
    name_ = sceneName;
    // A copy: a listener may add or remove listeners while being told.
    const auto listeners = loadedListeners_;
    // Because of the copy, a listener added during this loop first hears the next load, and one
    // removed during it is still told this time.
    for (const auto& [id, listener] : listeners) listener(sceneName);
}

}  // namespace engine
