#pragma once

namespace Bench {

// The cost of the physics world alone under dense traffic: a long road,
// segment triggers along it, and `cars` capsule movers, each carrying a
// body collider and a crash trigger, driving on and pressed to the road as
// the game's cars are. Nothing of the game runs; only the engine's world.
struct TrafficProbeResult {
    int cars = 0;
    int colliders = 0;
    int frames = 0;
    double moveMs = 0;  // all cars' moves of one frame
    double stepMs = 0;  // one physics step
};

TrafficProbeResult RunTrafficProbe(int cars, int frames);

}  // namespace Bench
