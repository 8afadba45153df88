#pragma once
#include <cstdint>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;

// A behaviour attached to a scene object. The scene object owns it.
//
// Lifecycle, in order: Awake (at creation, once, even when created inactive),
// OnEnable (whenever it becomes enabled and active in the hierarchy), Start
// (once, before its first frame while active and enabled), OnDisable, OnDestroy.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& GetSceneObject() const { return *owner_; }
    bool HasOwner() const { return owner_ != nullptr; }
    Transform& GetTransform() const;
    // The engine running this component's scene: its clock, physics, input, routines.
    Engine& GetEngine() const;
    const std::string& Name() const;

    // Kinds of component that hot engine loops look up by bit rather than by
    // a dynamic cast (each type that has one sets it in its constructor; see
    // engine/ui/UiKinds.h). 0 for most components.
    uint32_t Kinds() const { return kinds_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // False once the default OnTriggerStay ran: this type does not listen.
    bool HearsTriggerStay() const { return hearsTriggerStay_; }

    // The registered type name, or the class name when unregistered.
    std::string TypeName() const;
    // "TypeName:: (ObjectName) ": the prefix of the framework's log lines.
    std::string LogPrefix() const;

    // Starts a routine owned by this component. It runs at once up to its first
    // wait, and stops when this component is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Physics messages, delivered after each physics step.
    virtual void OnTriggerEnter(Collider&) {}
    // Every step a trigger overlap goes on. The default marks the component
    // as deaf to it, so the physics world stops making stay events that no
    // component of either side hears; an override must not call it.
    virtual void OnTriggerStay(Collider&) { StopHearingTriggerStay(); }
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

protected:
    Component() = default;

    virtual void Awake() {}
    // For engine types that keep lists of their live instances: told first
    // whenever the component becomes live (enabled and active in the
    // hierarchy) or stops being live, before OnEnable or OnDisable.
    virtual void OnLiveChanged(bool /*live*/) {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Engine callbacks, only for components that ask for them with
    // UseEngineCallbacks (most game code goes through the update system).
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    enum Callback : unsigned { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };
    void UseEngineCallbacks(unsigned callbacks) { callbacks_ = callbacks; }
    void AddKinds(uint32_t kinds) { kinds_ |= kinds; }
    // This type does not listen to stay events (its object keeps the count).
    void StopHearingTriggerStay();

private:
    friend class SceneObject;
    friend class Scene;
    friend class FrameLoop;
    friend class ContentBuilder;

    void SetActiveState(bool active);  // called as the hierarchy's activity changes

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool hearsTriggerStay_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // enabled and active in hierarchy, OnEnable delivered
    bool startQueued_ = false;
    unsigned callbacks_ = 0;
    uint32_t kinds_ = 0;
};

}  // namespace engine
