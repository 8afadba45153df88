#pragma once
#include <glm/glm.hpp>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace PlayerControl {
class Player;
struct JumpOutData;
}  // namespace PlayerControl

namespace UI {

// The landing marker: shown at every jump, sized to the landing area (twice
// the jump's area size, the search radius, on every axis) and moved each late
// update to the landing point the character computes. Hidden when the
// character starts pulling itself to a car, hits the ground, comes too close
// to the ground to pick a target, or the game is over.
class HighlightSystem final : public engine::Component, public UpdateSys::ILateUpdatable {
public:
    // ---- "Player highlight" ----
    engine::Ref<engine::SceneObject> _playerHighlightRoot;  // required; shown and hidden as a whole
    engine::Transform* _playerHighlightTrm = nullptr;     // the root's transform when not set
    glm::vec3 _playerVisualOffset{0.0f};                  // added to the landing point
    engine::Ref<PlayerControl::Player> _player;           // from the last jump

    void HighlightPlayer(const PlayerControl::JumpOutData& data);
    void StopHighlight();
    void FollowPlayer();
    void OnSystemLateUpdate(float deltaTime) override;

    bool IsShown() const;

protected:
    void Awake() override;
    void OnDisable() override;
};

}  // namespace UI
