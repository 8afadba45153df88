#pragma once
#include "core/update/Updatables.h"
#include "core/util/Singleton.h"

namespace engine {
class Transform;
}

namespace Audio {

// Carries the scene's listener along a target (the camera) each late
// update. Sounds that should move with the listener are parented to the
// published target (PlaySound with _useAudioSyncTrm).
class AudioSync final : public Utility::Singleton<AudioSync>, public UpdateSys::ILateUpdatable {
public:
    engine::Transform* _syncToTransform = nullptr;

    // The target published when the last AudioSync was enabled.
    static engine::Transform* Transform() { return _transform; }
    engine::Transform* SyncToTransform() const { return _syncToTransform; }
    void SetSyncToTransform(engine::Transform* target);

    void OnSystemLateUpdate(float deltaTime) override;
    void SyncAudio();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    static inline engine::Transform* _transform = nullptr;
    engine::Ref<engine::Transform> _target;  // _syncToTransform, reading as none once destroyed
};

// Marks its transform as the listener's target.
class AudioSyncTarget final : public engine::Component {
protected:
    void OnEnable() override;
};

}  // namespace Audio
