/*
 * Combines a component's own enabled flag with its object's activity into one live state, and
 * links the component to its scene and the routine scheduler. SetEnabled and hierarchy changes
 * meet in SetActiveState, which acts only when the combined state flips. Routines go to the
 * current engine's scheduler with the component as owner.
 */
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Engine& Component::GetEngine() const { return owner_->GetScene().GetEngine(); }
const std::string& Component::Name() const { return owner_->Name(); }

void Component::StopHearingTriggerStay() {
    if (!hearsTriggerStay_) return;
    hearsTriggerStay_ = false;
    // The flag above lets the count drop once per component; without an owner yet, only the flag
    // changes.
    if (owner_) --owner_->stayListeners_;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !owner_->IsLoading();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake only the flag is stored, and no hook runs.
    if (owner_ && awoken_) SetActiveState(owner_->ActiveInHierarchy() && !owner_->IsDestroying());
}

void Component::SetActiveState(bool active) {
    const bool shouldBeLive = active && enabled_;
    if (shouldBeLive == live_) return;
    // Stored before any hook runs, because a hook may call SetEnabled and re-enter here. If
    // OnEnable disables its own component, the nested call must find live_ already true, or it
    // would return early.
    live_ = shouldBeLive;
    Scene& scene = owner_->GetScene();
    OnLiveChanged(live_);
    if (live_) {
        scene.OnComponentLive(*this, true);
        OnEnable();
    } else {
        scene.OnComponentLive(*this, false);
        OnDisable();
        // Comes after OnDisable, so a routine started inside OnDisable is stopped too.
        StopAllRoutines();
    }
}

std::string Component::TypeName() const { return TypeRegistry::NameOf(*this); }

std::string Component::LogPrefix() const { return TypeName() + ":: (" + Name() + ") "; }

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) { Engine::Current().Routines().Stop(handle); }

void Component::StopAllRoutines() {
    if (Engine::HasCurrent()) Engine::Current().Routines().StopAllOf(this);
}

}  // namespace engine
