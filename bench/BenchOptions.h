#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Bench {

// The traffic one play runs with: the content's cars per segment times
// `density`, or (when `targetCars` > 0) as many cars as that on the road,
// the road made long enough to hold them at one car per lane every 13 m or so.
struct Traffic {
    int density = 1;
    int targetCars = 0;
    std::string Label() const;
};

// The scaling plays after the x1 play: x4, x16 and the target counts.
std::vector<Traffic> DefaultScalingTraffic();

// The benchmark's command line.
struct BenchOptions {
    uint64_t seed = 1;
    std::string reportFile;            // JSON report; none when empty
    std::string contentDir;            // the game's content folder
    int warmupRuns = 3;                // whole runs played before measuring
    long long frames = 6000;           // measured frames per density
    long allocationTraces = 0;         // stacks printed of the first counted allocations
    bool scaling = true;               // also play the scaling traffic
    std::vector<Traffic> scalingTraffic = DefaultScalingTraffic();
    int physicsProbeCars = 0;          // >0: time the physics world alone with so many cars, no game
    bool help = false;
};

// Parses argv; on a bad option returns nothing and sets `error` to a message
// naming the option.
std::optional<BenchOptions> ParseBenchOptions(int argc, const char* const* argv, std::string& error);
std::string BenchUsageText();

}  // namespace Bench
