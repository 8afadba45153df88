#pragma once
#include <vector>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Cars {
class CarController;
}
namespace engine {
class Transform;
}

namespace Spawning {

// Returns traffic that has fallen far behind. Every car whose collider
// enters this component's trigger collider is tracked; at random intervals
// of up to a second, at most m_MaxDespawnPerFrame tracked cars lying at
// least _checkDistance behind the trigger's reference point (horizontally,
// with smaller Z) go back to their pools.
class CarCleanupTrigger final : public engine::Component, public UpdateSys::IUpdatable {
public:
    float _checkDistance = 25;
    float _sqrCheckDistance = 625;  // the square of _checkDistance, stored beside it
    engine::Transform* _transform = nullptr;  // the reference point; this object's when not set
    int m_MaxDespawnPerFrame = 1;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnSystemUpdate(float deltaTime) override;
    bool ShouldDespawn(const Cars::CarController& cc) const;
    void DoCleanup();

    size_t InsideCount() const { return _insideCars.size(); }
    bool IsInside(const Cars::CarController* cc) const;
    float RecheckTimer() const { return _recheckTimer; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Insertion-ordered, so clean-ups are the same for the same run; the
    // handles read as none for a car destroyed with its scene.
    std::vector<engine::Ref<Cars::CarController>> _insideCars;
    std::vector<Cars::CarController*> _buffer;
    float _recheckTimer = 0;
};

}  // namespace Spawning
