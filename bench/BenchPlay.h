#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchOptions.h"

namespace Bench {

// What one measured play of the game found.
struct PlayResult {
    // A frame after the warm-up that allocated.
    struct AllocatingFrame {
        long long frame = 0;  // counted from the first measured frame
        long count = 0;
        long long bytes = 0;
        bool inRun = false;
    };

    Traffic traffic;
    int segments = 0;  // road segments laid at once
    long long warmupFrames = 0;
    int warmupRuns = 0;
    std::vector<double> frameMs;  // CPU time of each measured frame, the bot's and the audio mix's left out
    std::vector<double> botMs;    // CPU time the bot took in each measured frame
    // CPU time the in-memory audio mix took inside each measured frame (on a
    // device the mixer renders on its own thread, so it is kept apart).
    std::vector<double> audioMs;
    std::vector<int> cars;        // live cars in each measured frame
    std::vector<int> pairs;       // overlapping pairs the physics world tracked in each measured frame
    std::vector<bool> inRun;      // whether a run was on in each measured frame
    std::vector<int> steps;       // physics steps each measured frame ran
    std::vector<int> moves;       // character moves (the driven cars and the character) each measured frame made
    std::vector<int> fixedSteps;  // the engine's fixed steps of each measured frame
    long allocations = 0;
    long long allocatedBytes = 0;
    long framesWithAllocations = 0;
    long long physicsPoolRequests = 0;  // blocks Bullet took from our free lists in the measured frames
    std::vector<AllocatingFrame> allocatingFrames;  // the first few
    int runsEnded = 0;
    int errors = 0;
    int warnings = 0;
    long long trafficCrashes = 0;  // contacts between two cars nobody rides, in the measured frames
    double seconds = 0;            // game time of the measured frames
    nlohmann::json pools;
    // The in-frame floor (every play): more frames of the same play,
    // alternately untimed (the game's frame time, bot left out) and timed
    // inside every call into Bullet (the time Bullet itself took), frames of
    // runs only. floorRatios holds ours/Bullet of consecutive blocks.
    std::vector<double> floorFrameMs, floorBulletMs, floorRatios;
    std::vector<int> floorCalls;  // calls into Bullet each timed frame made
    double floorClockCostUs = 0;  // one clock read, taken off each timed call
    // The replayed floor (every play): more frames again, alternately the
    // game's frame timed (A) and the game's frame recorded untimed with its
    // calls into Bullet replayed into a plain Bullet world, timed (B);
    // frames of runs only. replayRatios holds ours/replay of blocks.
    std::vector<double> replayFrameMs, replayMs, replayRatios;
    std::vector<int> replayOps;  // calls each replayed frame played
    // After each replayed frame: pairs and objects in the game's world and in the copy.
    std::vector<int> replayGamePairs, replayPairs, replayGameObjects, replayObjects;
    // The Bullet-only baseline of the same frames (when asked for).
    std::vector<double> baselineMs;
    int baselineCapsules = 0, baselineTriggers = 0, baselineBodies = 0, baselineColliders = 0;
};

// Plays the real game headless with the bot: warm-up runs until a whole run
// grows no pool and makes no heap call, then the measured frames, with the
// given traffic. Steps the Bullet-only baseline for the same frames when
// `baseline`. Heap allocations are counted at every traffic. Throws
// engine::ContentError on bad content.
PlayResult Play(const BenchOptions& options, const Traffic& traffic, bool baseline);

}  // namespace Bench
