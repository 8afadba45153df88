/*
 * Copies a target's position and rotation onto this object in each late update. The target comes
 * from the _syncToTransform field on enabling, or later from an AudioSyncTarget that hands over
 * its own transform. Late updates run only while there is a target to follow.
 */
#include "audio/AudioSync.h"

#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<AudioSync>("AudioSync")
                     .Field("_syncToTransform", &AudioSync::_syncToTransform));
LR_REGISTER_TYPE(engine::TypeRegistry::Component<AudioSyncTarget>("AudioSyncTarget"));

using UpdateSys::UpdateSystem;

void AudioSync::OnEnable() {
    _transform = _syncToTransform;
    _target = _syncToTransform;
    if (_syncToTransform) UpdateSystem::StartLateUpdate(this);
}

void AudioSync::OnDisable() {
    UpdateSystem::StopLateUpdate(this);
    // Cleared only if it still holds this object's target, so a different one published by another
    // AudioSync stays.
    if (_transform == _syncToTransform) _transform = nullptr;
}

void AudioSync::Start() {
    // An existing listener anywhere in the scene is kept, and none is added here.
    if (!GetEngine().GetScene().FindObjectOfType<engine::AudioListener>())
        GetSceneObject().AddComponent<engine::AudioListener>();
}

void AudioSync::SetSyncToTransform(engine::Transform* target) {
    _syncToTransform = target;
    _target = target;
    if (target) UpdateSystem::StartLateUpdate(this);
}

void AudioSync::OnSystemLateUpdate(float) {
    // _target reads as none once its transform is destroyed, which ends the late updates.
    if (!_target) {
        UpdateSystem::StopLateUpdate(this);
        return;
    }
    SyncAudio();
}

void AudioSync::SyncAudio() {
    const engine::Transform* target = _target.Get();
    if (target) GetTransform().SetPositionAndRotation(target->Position(), target->Rotation());
}

void AudioSyncTarget::OnEnable() {
    if (AudioSync* sync = AudioSync::Instance()) sync->SetSyncToTransform(&GetTransform());
}

}  // namespace Audio
