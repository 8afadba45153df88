#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/signals/Signal.h"

namespace engine {
class Clock;
}

namespace App {

// What one ended run did, for the report.
struct RunRecord {
    std::string car;   // the id of the car the run started on
    int distance = 0;  // the camera's measure: camera z - offset z - spawn z, truncated
    double seconds = 0;
    int jumps = 0;
    int attachments = 0;  // landings on a car after a hook, the spawn car not counted
    int steals = 0;       // completed (CarUnlocked)
    int crashes = 0;      // the player's car hit something that threw the player off
    int obstaclesDestroyed = 0;
    int forcedJumps = 0;
    // The program's health when the run ended, for soak runs.
    long long poolObjects = 0;  // objects in all pools
    double rssMb = 0;           // resident memory
    nlohmann::json ToJson() const;
    nlohmann::json HealthJson() const;
};

// Keeps the report's record of every run: a run starts when the menu hides
// (the tap on the centred car) and ends at GameOver. It only listens.
class RunRecorder {
public:
    explicit RunRecorder(const engine::Clock& clock, int expectedRuns = 0);
    ~RunRecorder();

    // How far the run got, read when it ends (the camera's measure).
    void SetDistanceMeasure(std::function<double()> measure) { distance_ = std::move(measure); }

    int RunsEnded() const { return static_cast<int>(runs_.size()); }
    bool InRun() const { return inRun_; }
    // Subscribes again, after the components of a scene loaded since (each
    // game scene load does it), so the record keeps its place in each
    // signal's order: after the scene's own handlers.
    void Resubscribe();
    const std::vector<RunRecord>& Runs() const { return runs_; }
    nlohmann::json RunsJson() const;
    // Per ended run: pool objects and resident memory at its end.
    nlohmann::json HealthJson() const;

private:
    void Subscribe();
    void StartRun();
    void EndRun();

    const engine::Clock& clock_;
    bool inRun_ = false;
    double runStart_ = 0;
    bool distanceTaken_ = false;
    RunRecord current_;
    std::vector<RunRecord> runs_;
    std::vector<SignalsFramework::Subscription> subs_;
    std::function<double()> distance_;
};

}  // namespace App
