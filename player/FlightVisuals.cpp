/*
 * Switches the trail, rope and hook object that the player owns, and reports their state. Nothing
 * is cached here, so each query reads the renderer or object itself and stays right when other
 * code switches it.
 */
#include "player/FlightVisuals.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "player/Player.h"

namespace PlayerControl {

void FlightVisuals::SetTrail(bool on) const {
    if (_player._trailRenderer) _player._trailRenderer->SetEnabled(on);
}

void FlightVisuals::SetRope(bool on) const {
    if (_player._lineRenderer) _player._lineRenderer->SetEnabled(on);
}

void FlightVisuals::SetHook(bool shown) const {
    if (engine::SceneObject* h = _player._hook.Get()) h->SetActive(shown);
}

void FlightVisuals::HideAll() const {
    SetRope(false);
    SetTrail(false);
    SetHook(false);
}

// A missing renderer reads as off, so callers need no check of their own.
bool FlightVisuals::TrailEnabled() const { return _player._trailRenderer && _player._trailRenderer->Enabled(); }
bool FlightVisuals::RopeEnabled() const { return _player._lineRenderer && _player._lineRenderer->Enabled(); }

bool FlightVisuals::HookShown() const {
    const engine::SceneObject* h = _player._hook.Get();
    return h && h->ActiveSelf();
}

}  // namespace PlayerControl
