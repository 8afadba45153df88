#include "player/GroundStop.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "flow/Hub.h"
#include "player/Player.h"

namespace PlayerControl {

using GM::Hub;

namespace {

// The scaled length of the current frame, also when asked from inside a
// physics step (where the clock answers the step length).
float FrameTime(const engine::Clock& c) {
    return c.InFixedStep() ? c.UnscaledDeltaTime() * c.TimeScale() : c.DeltaTime();
}

// A wait of `seconds` counted down by the frame time, the frame in which it
// starts included; it ends in the first frame in which nothing is left.
engine::Routine CountDown(const engine::Clock& clock, float seconds) {
    float left = seconds - FrameTime(clock);
    while (left > 0) {
        co_await engine::NextFrame{};
        left -= FrameTime(clock);
    }
}

}  // namespace

void GroundStop::Begin() {
    engine::Rigidbody* body = _player.Rigibody();
    _initialStopVelocity = body ? body->Velocity() : glm::vec3(0.0f);
    _animRgbInterpolation = true;
    _rgbInterpolationStart = _player.GetEngine().GetClock().Time();
    if (_player.IsActiveAndEnabled()) _player.StartRoutine(ParticleCloudVFX());
}

void GroundStop::Step(float deltaTime) {
    // Paused, engine time runs on: shifting the start keeps the stop as long.
    if (deltaTime <= 0) {
        _rgbInterpolationStart += deltaTime;
        return;
    }
    engine::Rigidbody* body = _player.Rigibody();
    const float duration = _player._rigidbodyAnimStopDuration;
    const float t =
        duration > 0 ? static_cast<float>((_player.GetEngine().GetClock().Time() - _rgbInterpolationStart) / duration)
                     : 1.0f;
    if (body) body->SetVelocity(glm::mix(_initialStopVelocity, glm::vec3(0.0f), std::clamp(t, 0.0f, 1.0f)));
    if (t >= 1) {
        if (body) body->SetIsKinematic(true);
        _animRgbInterpolation = false;
    }
}

engine::Routine GroundStop::ParticleCloudVFX() {
    const engine::Clock& clock = _player.GetEngine().GetClock();
    const engine::Transform& self = *_player._transform;
    Hub::SpawnCloudParticle.Fire(self.Position());
    co_await CountDown(clock, _player._cloudTime);
    Hub::SpawnCloudParticle.Fire(self.Position());
    co_await CountDown(clock, _player._secondCloudTime);
    Hub::SpawnCloudParticle.Fire(self.Position());
    Hub::SpawnCloudParticle.Fire(self.Position());
    co_await CountDown(clock, _player._fourthCloudTime);
}

}  // namespace PlayerControl
