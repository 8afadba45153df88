#pragma once
#include "engine/content/Asset.h"

namespace engine {
class Template;
}

namespace FX {

// The effect templates the game spawns, one per kind of event. Each template
// carries a ParticleObject on its root.
class VFXData final : public engine::Asset {
public:
    engine::Template* _explosionVFX = nullptr;   // a car blows up
    engine::Template* _flyingCubeVFX = nullptr;  // an obstacle is knocked away
    engine::Template* _playerLoseVFX = nullptr;  // the character lands on the road
    engine::Template* _hitACarVFX = nullptr;     // the character lands on a car

    const engine::Template* ExplosionVFX() const { return _explosionVFX; }
    const engine::Template* FlyingCubeVFX() const { return _flyingCubeVFX; }
    const engine::Template* PlayerLoseVFX() const { return _playerLoseVFX; }
    const engine::Template* HitACarVFX() const { return _hitACarVFX; }

    // Every kind needs its template: a missing one is a content error.
    void OnLoaded() override;
};

}  // namespace FX
