#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Renderer.h"

namespace engine {

// One live particle. Positions and velocities are in world space or in the
// system's local space (see ParticleSystem::SimulatesInWorldSpace).
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};  // current colour (start colour blended towards the end colour)
    float size = 1;         // current edge length of the drawn quad
    float age = 0;          // seconds lived
    float lifetime = 1;     // seconds it lives in all
    glm::vec4 startColor{1.0f};
    float startSize = 1;
};

// Where new particles start and which way they fly, in the system's local
// frame: a sphere (all directions), the upper hemisphere (+Y), a flat ring in
// the XZ plane, or a cone of `coneAngle` degrees around +Y.
enum class ParticleShape { Sphere, Hemisphere, Ring, Cone };

// A number edited either as a constant or as [min, max]; drawn uniformly.
struct ParticleRange {
    float min = 0;
    float max = 0;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// A particle emitter and simulator, drawn by the renderer as camera-facing
// quads. It simulates in the per-frame phase on the game clock (scaled frame
// time, so slow motion slows it) and only while its object is active; a
// headless game simulates it all the same. Storage for `maxParticles` is made
// at creation: emitting beyond it drops the surplus, nothing allocates later.
//
// A play cycle lasts `duration` seconds: `burstCount` particles at its start,
// then `rateOverTime` per second. A looping system starts the next cycle at
// once; otherwise it stops emitting and its particles live out their time.
// Emission can be switched off without stopping the cycle (the particles
// that fly on still count). With `playOnEnable` a system clears itself and
// plays whenever its object becomes active, so pooled effects start anew.
//
// Randomness comes from a generator of its own, seeded from the engine's seed
// and the object's place in the scene, so effects never disturb the game's
// random sequence and a seed replays the same particles.
class ParticleSystem : public Renderer {
public:
    // ---- edited fields ----
    float duration = 1;
    bool looping = false;
    bool playOnEnable = true;
    bool simulateInWorldSpace = false;
    int maxParticles = 64;
    ParticleRange startLifetime{1.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    glm::vec4 startColor{1.0f};
    // The colour a particle reaches at the end of its life (blended linearly).
    bool colorOverLifetime = false;
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // Size at the end of life as a factor of the start size (blended linearly).
    float endSizeScale = 1;
    float gravityModifier = 0;  // times the physics world's gravity
    float drag = 0;             // share of the speed lost per second
    float rateOverTime = 10;
    int burstCount = 0;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0;  // distance from the centre at which particles start
    float coneAngle = 25;   // degrees, for the cone
    uint32_t randomSeed = 0;  // 0: derived from the engine's seed and the object

    ParticleSystem();

    // Live particles only.
    std::span<const Particle> Particles() const { return {particles_.data(), static_cast<size_t>(count_)}; }
    int ParticleCount() const { return count_; }
    int Capacity() const { return static_cast<int>(particles_.size()); }
    // false: positions are relative to the object's transform.
    bool SimulatesInWorldSpace() const { return simulateInWorldSpace; }

    // Starts a cycle (restarts a running one); particles in flight stay.
    void Play();
    // Stops emitting; with clear the particles in flight go too.
    void Stop(bool clear = false);
    void Clear() { count_ = 0; }
    // In a play cycle (not stopped, and looping or the cycle not over).
    bool IsPlaying() const { return playing_; }
    // Emitting or still showing particles.
    bool IsAlive() const { return playing_ || count_ > 0; }
    // The emission switch: off, a playing system emits nothing (bursts, rate).
    bool EmissionEnabled() const { return emissionEnabled_; }
    void SetEmissionEnabled(bool on) { emissionEnabled_ = on; }
    // Emits n particles at once, whether emission is on or not.
    void Emit(int n);
    // Seconds into the current cycle.
    float Time() const { return time_; }

    void SetStartColor(const glm::vec4& c) { startColor = c; }
    void SetStartLifetime(float seconds) { startLifetime = ParticleRange(seconds); }

    // Advances the system by dt seconds: particles age, move and die, then the
    // cycle emits what falls due. The per-frame phase calls it with the scaled
    // frame time; tests may call it directly.
    void Simulate(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Pcg32 {
        uint64_t state = 0;
        uint64_t inc = 1;
        void Seed(uint64_t seed, uint64_t stream);
        uint32_t Next();
        float Value();  // [0, 1]
        float Range(const ParticleRange& r) { return r.min + (r.max - r.min) * Value(); }
    };
    void EmitOne(bool world, const glm::quat& rotation, const glm::vec3& origin);
    glm::vec3 RandomDirection();
    void StartCycle();

    std::vector<Particle> particles_;
    int count_ = 0;
    bool playing_ = false;
    bool emissionEnabled_ = true;
    float time_ = 0;
    float pending_ = 0;  // fraction of a particle carried over by the rate
    bool burstDue_ = false;
    Pcg32 rng_;
};

}  // namespace engine
