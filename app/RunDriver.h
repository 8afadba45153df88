#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "core/signals/Signal.h"

namespace engine {
class Clock;
class Input;
}

namespace App {

// What one ended run did, for the report.
struct RunRecord {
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

// Starts and ends runs until the menus exist: shows the "menu" (pauses),
// then hides it the way the menu does, which spawns the player; after
// GameOver it closes the results after a short pause, by tapping their
// continue control as a person would, and starts again once the task screen
// has settled the run and asks for the menu (ShowMainMenu).
class RunDriver {
public:
    explicit RunDriver(const engine::Clock& clock, int menuFrames = 30, int resultsFrames = 60, int expectedRuns = 0);
    ~RunDriver();

    // Called once per frame before the frame runs.
    void BeforeFrame();
    // How far the run got, read when it ends (the camera's measure).
    void SetDistanceMeasure(std::function<double()> measure) { distance_ = std::move(measure); }
    // Where on the screen (pixels) the results' continue control is, or
    // false when there is none to press; taps go into `input`. Without it
    // the driver closes the results by firing HideResultRaceScreen itself.
    void SetResultsCloser(engine::Input& input, std::function<bool(glm::vec2&)> locate) {
        input_ = &input;
        locateClose_ = std::move(locate);
    }
    // Frames after the tap within which the results must have closed.
    static constexpr int kCloseTimeoutFrames = 30;
    // Frames after the results closed within which the menu must be asked
    // for (a paid task's animation takes a few seconds).
    static constexpr int kSettleTimeoutFrames = 600;

    int RunsEnded() const { return static_cast<int>(runs_.size()); }
    bool InRun() const { return state_ == State::Run; }
    const std::vector<RunRecord>& Runs() const { return runs_; }
    nlohmann::json RunsJson() const;
    // Per ended run: pool objects and resident memory at its end.
    nlohmann::json HealthJson() const;

private:
    enum class State { Start, Menu, Run, Results, Pressing, Closing, Settling };
    void ShowMenu();
    void HideMenu();
    void EndRun();
    void CloseResults();
    void Tap(bool down);

    const engine::Clock& clock_;
    State state_ = State::Start;
    int wait_ = 0;
    int menuFrames_, resultsFrames_;
    double runStart_ = 0;
    bool distanceTaken_ = false;
    RunRecord current_;
    std::vector<RunRecord> runs_;
    std::vector<SignalsFramework::Subscription> subs_;
    std::function<double()> distance_;
    engine::Input* input_ = nullptr;
    std::function<bool(glm::vec2&)> locateClose_;
    glm::vec2 tapAt_{0.0f};
};

}  // namespace App
