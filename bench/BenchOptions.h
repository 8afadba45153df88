#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Bench {

// The benchmark's command line.
struct BenchOptions {
    uint64_t seed = 1;
    std::string reportFile;            // JSON report; none when empty
    std::string contentDir;            // the game's content folder
    int warmupRuns = 3;                // whole runs played before measuring
    long long frames = 6000;           // measured frames per density
    long allocationTraces = 0;         // stacks printed of the first counted allocations
    bool scaling = true;               // also play at ×4 and ×16 traffic
    int physicsProbeCars = 0;          // >0: time the physics world alone with so many cars, no game
    bool help = false;
};

// Parses argv; on a bad option returns nothing and sets `error` to a message
// naming the option.
std::optional<BenchOptions> ParseBenchOptions(int argc, const char* const* argv, std::string& error);
std::string BenchUsageText();

}  // namespace Bench
