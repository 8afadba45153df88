#pragma once
#include <glm/glm.hpp>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Animations {

// Drives the character's pose animator: turning with the ridden car's tilt,
// the jump (or the crash of a forced one), the hook, the landing, the fall
// onto the road, and how fast the measured transform sinks. While the pose is
// in "JumpStartTwo" it asks for the motion trail. Paused, it stops the
// animator (speed 0).
//
// The landing is never played for the character's attachment to its spawn
// car: each GenerateLevel (one before every run) owes one attachment that is
// skipped, and the very first attachment is not heard at all.
class PlayerAnimator final : public engine::Component, public UpdateSys::IUpdatable {
public:
    engine::Animator* _animator = nullptr;         // a child's animator
    engine::Transform* _translationTrm = nullptr;  // whose motion is measured; this object's when not set

    glm::vec3 TranslationDelta() const { return _translationDelta; }
    int AttachmentsToSkip() const { return _attachmentsToSkip; }

    void OnSystemUpdate(float deltaTime) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTilt(float angle);
    void OnAttachmentComplete();

    glm::vec3 _translationDelta{0.0f};
    glm::vec3 _prevPos{0.0f};
    int _attachmentsToSkip = -1;
    bool _firstAttachmentHeard = false;
};

}  // namespace Animations
