/*
 * Simulates a particle system on the CPU: Awake checks the settings, allocates the pool and seeds
 * the generator, and Update then passes the frame time to Simulate. Simulate first ages and moves
 * the live particles, then advances the emission cycle, which spawns through EmitOne. Live
 * particles occupy the first count_ slots of particles_, and new ones are appended there. Play and
 * Stop only change the cycle's state, while Emit spawns at once, whether or not the system is
 * playing.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// Ranges read as a number (a constant) or as [min, max].
template <>
struct FieldCodec<ParticleRange> {
    static void Read(const nlohmann::json& v, ParticleRange& out, ReadContext& ctx) {
        if (v.is_number()) {
            out = ParticleRange(detail::ReadNumber(v, ctx));
            return;
        }
        if (!v.is_array() || v.size() != 2) ctx.Fail("expected a number or [min, max]");
        const float lo = detail::ReadNumber(v[0], ctx), hi = detail::ReadNumber(v[1], ctx);
        // Equal ends pass, so [2, 2] is accepted.
        if (lo > hi) ctx.Fail("the range's min is above its max");
        out = ParticleRange(lo, hi);
    }
};

template <>
struct FieldCodec<ParticleShape> {
    static void Read(const nlohmann::json& v, ParticleShape& out, ReadContext& ctx) {
        static constexpr std::pair<std::string_view, ParticleShape> kNames[] = {
            {"sphere", ParticleShape::Sphere},
            {"hemisphere", ParticleShape::Hemisphere},
            {"ring", ParticleShape::Ring},
            {"cone", ParticleShape::Cone},
        };
        // A value that is not a string falls through to the same error as an unknown name.
        if (v.is_string())
            for (const auto& [name, shape] : kNames)
                if (v.get<std::string>() == name) {
                    out = shape;
                    return;
                }
        ctx.Fail("expected one of \"sphere\", \"hemisphere\", \"ring\", \"cone\"");
    }
};

LR_REGISTER_TYPE(TypeRegistry::Component<ParticleSystem>("ParticleSystem")
                     .Field("duration", &ParticleSystem::duration)
                     .Field("looping", &ParticleSystem::looping)
                     .Field("playOnEnable", &ParticleSystem::playOnEnable)
                     .Field("simulateInWorldSpace", &ParticleSystem::simulateInWorldSpace)
                     .Field("maxParticles", &ParticleSystem::maxParticles)
                     .Field("startLifetime", &ParticleSystem::startLifetime)
                     .Field("startSpeed", &ParticleSystem::startSpeed)
                     .Field("startSize", &ParticleSystem::startSize)
                     .Field("startColor", &ParticleSystem::startColor)
                     .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
                     .Field("endColor", &ParticleSystem::endColor)
                     .Field("endSizeScale", &ParticleSystem::endSizeScale)
                     .Field("gravityModifier", &ParticleSystem::gravityModifier)
                     .Field("drag", &ParticleSystem::drag)
                     .Field("rateOverTime", &ParticleSystem::rateOverTime)
                     .Field("burstCount", &ParticleSystem::burstCount)
                     .Field("shape", &ParticleSystem::shape)
                     .Field("shapeRadius", &ParticleSystem::shapeRadius)
                     .Field("coneAngle", &ParticleSystem::coneAngle)
                     .Field("randomSeed", &ParticleSystem::randomSeed));

namespace {

// Upper bound on one system's storage; a typo such as 1e6 particles should
// be a content error, not a silent 100 MB.
constexpr int kMaxCapacity = 4096;
constexpr float kPi = 3.14159265358979f;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

uint64_t HashName(const std::string& s) {
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    // Bytes are read as unsigned so that a non-ASCII character is not sign-extended into the high
    // bits of the hash where char is signed.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

}  // namespace

void ParticleSystem::Pcg32::Seed(uint64_t seed, uint64_t stream) {
    state = 0;
    // The increment must be odd for the generator to run through its full period, and it must be
    // set before the first Next, which adds it.
    inc = (stream << 1u) | 1u;
    Next();
    state += seed;
    Next();
}

uint32_t ParticleSystem::Pcg32::Next() {
    const uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The top five bits of the old state choose the rotation. Masking with 31 turns the left shift
    // into 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24 - 1, so both 0 and 1 can
// come out.
float ParticleSystem::Pcg32::Value() { return static_cast<float>(Next() >> 8) / 16777215.0f; }

ParticleSystem::ParticleSystem() { UseEngineCallbacks(kUpdate); }

void ParticleSystem::Awake() {
    if (maxParticles < 1 || maxParticles > kMaxCapacity)
        throw ContentError(LogPrefix() + "maxParticles must be between 1 and " + std::to_string(kMaxCapacity) +
                           ", not " + std::to_string(maxParticles));
    // Simulate's loop depends on this: with a looping system and a duration of 0, each step would
    // be 0 and the loop would not end.
    if (duration <= 0) throw ContentError(LogPrefix() + "duration must be above 0");
    // Simulate divides age by lifetime.
    if (startLifetime.min <= 0) throw ContentError(LogPrefix() + "startLifetime must be above 0");
    particles_.resize(static_cast<size_t>(maxParticles));
    count_ = 0;
    // The objects of one template are all created before any of them wakes,
    // so the object's name tells sibling systems apart.
    uint64_t seed = randomSeed;
    // A seed of 0 asks for a derived one. Systems that share a non-zero randomSeed draw the same
    // number sequence.
    if (seed == 0) {
        seed = Mix(Random::CurrentSeed(), GetSceneObject().GetScene().CreatedCount());
        seed = Mix(seed, HashName(GetSceneObject().Name()));
    }
    rng_.Seed(seed, 0x5851f42d4c957f2dULL);
}

void ParticleSystem::OnEnable() {
    if (!playOnEnable) return;
    Clear();
    Play();
}

void ParticleSystem::Update() { Simulate(Engine::Current().GetClock().DeltaTime()); }

// Spawns nothing itself: the burst is only marked as due and comes with the next Simulate.
// Particles already in flight stay.
void ParticleSystem::Play() {
    playing_ = true;
    StartCycle();
}

void ParticleSystem::StartCycle() {
    time_ = 0;
    pending_ = 0;
    burstDue_ = true;
}

// Without clear, the live particles fly on until their lifetimes end, since Simulate moves them
// before it looks at playing_.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    burstDue_ = false;
    if (clear) Clear();
}

void ParticleSystem::Emit(int n) {
    if (n <= 0) return;
    const Transform& t = GetTransform();
    const glm::quat rotation = t.Rotation();
    const glm::vec3 origin = t.Position();
    // Requests beyond the capacity are dropped, not queued.
    for (int i = 0; i < n && count_ < Capacity(); ++i) EmitOne(simulateInWorldSpace, rotation, origin);
}

glm::vec3 ParticleSystem::RandomDirection() {
    switch (shape) {
        case ParticleShape::Ring: {
            const float a = rng_.Value() * 2 * kPi;
            return {std::cos(a), 0.0f, std::sin(a)};
        }
        case ParticleShape::Cone: {
            // Uniform over the spherical cap of the cone's half angle around +Y.
            const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
            // Equal steps in height cover equal areas on a sphere, so a uniform y gives uniform
            // directions. A coneAngle of 60 gives cosMax 0.5 and y between 0.5 and 1; 180 covers
            // the whole sphere.
            const float y = 1 - rng_.Value() * (1 - cosMax);
            const float r = std::sqrt(std::max(0.0f, 1 - y * y));
            const float a = rng_.Value() * 2 * kPi;
            return {r * std::cos(a), y, r * std::sin(a)};
        }
        case ParticleShape::Hemisphere:
        case ParticleShape::Sphere: {
            const float y = shape == ParticleShape::Sphere ? rng_.Value() * 2 - 1 : rng_.Value();
            // The max guards against a slightly negative value from rounding, whose square root
            // would be NaN.
            const float r = std::sqrt(std::max(0.0f, 1 - y * y));
            const float a = rng_.Value() * 2 * kPi;
            return {r * std::cos(a), y, r * std::sin(a)};
        }
    }
    return {0.0f, 1.0f, 0.0f};
}

// The caller must have checked that a slot is free. Particles start shapeRadius out along their
// direction and move along that same direction. The order of the random draws matters: changing it
// changes what a given seed produces.
void ParticleSystem::EmitOne(bool world, const glm::quat& rotation, const glm::vec3& origin) {
    const glm::vec3 dir = RandomDirection();
    Particle& p = particles_[static_cast<size_t>(count_++)];
    const glm::vec3 localPos = dir * shapeRadius;
    const glm::vec3 localVel = dir * rng_.Range(startSpeed);
    p.position = world ? origin + rotation * localPos : localPos;
    p.velocity = world ? rotation * localVel : localVel;
    p.lifetime = rng_.Range(startLifetime);
    p.startSize = rng_.Range(startSize);
    p.size = p.startSize;
    p.startColor = startColor;
    p.color = startColor;
    p.age = 0;
}

void ParticleSystem::Simulate(float dt) {
    // A step of 0 moves nothing, but a burst that is due is still emitted below.
    if (dt < 0) dt = 0;
    // Age, move and drop the particles in flight. A dead particle takes the
    // last one's place, so the live ones stay packed at the front.
    if (count_ > 0 && dt > 0) {
        glm::vec3 gravity(0.0f);
        if (gravityModifier != 0) {
            gravity = Engine::Current().Physics().Gravity() * gravityModifier;
            // Gravity is given in world axes, while local particles keep their velocity in the
            // object's axes.
            if (!simulateInWorldSpace) gravity = glm::inverse(GetTransform().Rotation()) * gravity;
        }
        // With drag 2 and dt 0.1, 0.8 of the velocity remains. The clamp stops a long step from
        // reversing it.
        const float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
        for (int i = 0; i < count_;) {
            Particle& p = particles_[static_cast<size_t>(i)];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // The index stays put so that the particle moved into this slot gets its own
                // update in this pass.
                p = particles_[static_cast<size_t>(--count_)];
                continue;
            }
            p.velocity = (p.velocity + gravity * dt) * keep;
            p.position += p.velocity * dt;
            const float t = p.age / p.lifetime;
            p.color = colorOverLifetime ? glm::mix(p.startColor, endColor, t) : p.startColor;
            // With endSizeScale 0.5, a particle halfway through its life has 0.75 of its start
            // size.
            p.size = p.startSize * (1 + (endSizeScale - 1) * t);
            ++i;
        }
    }
    if (!playing_) return;

    // The cycle: the burst at its start, then the rate for the time it runs.
    const Transform& tr = GetTransform();
    const glm::quat rotation = tr.Rotation();
    const glm::vec3 origin = tr.Position();
    float remaining = dt;
    for (;;) {
        if (burstDue_) {
            burstDue_ = false;
            if (emissionEnabled_)
                for (int i = 0; i < burstCount && count_ < Capacity(); ++i)
                    EmitOne(simulateInWorldSpace, rotation, origin);
        }
        // A step stops at the cycle's end. With duration 1, time_ 0.9 and dt 0.3, it covers 0.1,
        // and a looping system spends the other 0.2 in a new cycle with its own burst.
        const float step = std::min(remaining, duration - time_);
        if (emissionEnabled_ && rateOverTime > 0) {
            // Fractions carry over between frames: a rate of 10 over 0.25 s gives 2.5, so two are
            // emitted and 0.5 waits.
            pending_ += rateOverTime * step;
            while (pending_ >= 1) {
                // Counted down even when the pool is full, so no backlog builds up to pour out
                // once slots free up.
                pending_ -= 1;
                if (count_ < Capacity()) EmitOne(simulateInWorldSpace, rotation, origin);
            }
        }
        time_ += step;
        remaining -= step;
        if (time_ < duration) break;
        if (!looping) {
            playing_ = false;
            time_ = duration;
            break;
        }
        StartCycle();
        // If the frame ends exactly on the cycle's end, the new cycle's burst stays due until the
        // next call.
        if (remaining <= 0) break;
    }
}

}  // namespace engine
