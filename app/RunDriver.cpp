#include "app/RunDriver.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/Health.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "flow/Hub.h"
#include "flow/JumpOutData.h"

namespace App {

using GM::Hub;

nlohmann::json RunRecord::ToJson() const {
    return {{"distance", distance},     {"seconds", seconds},     {"jumps", jumps},
            {"attachments", attachments}, {"steals", steals},     {"crashes", crashes},
            {"obstacles_destroyed", obstaclesDestroyed},        {"forced_jumps", forcedJumps}};
}

// The machine's side of a run, apart from its play: the same seed gives the
// same runs, while resident memory differs from one process to the next.
nlohmann::json RunRecord::HealthJson() const { return {{"pool_objects", poolObjects}, {"rss_mb", rssMb}}; }

RunDriver::RunDriver(const engine::Clock& clock, int menuFrames, int resultsFrames, int expectedRuns)
    : clock_(clock), menuFrames_(menuFrames), resultsFrames_(resultsFrames) {
    // Room for the runs asked for, so ending one does not allocate.
    runs_.reserve(static_cast<size_t>(expectedRuns > 0 ? expectedRuns : 64));
    subs_.push_back(Hub::PlayerJumped.Subscribe([this](PlayerControl::JumpOutData d) {
        if (state_ != State::Run) return;
        ++current_.jumps;
        if (d.ForcedPushAway) ++current_.forcedJumps;
    }));
    subs_.push_back(Hub::AttachmentComplete.Subscribe([this](const Data::CarData*) {
        if (state_ == State::Run) ++current_.attachments;
    }));
    subs_.push_back(Hub::CarUnlocked.Subscribe([this](const std::string&) {
        if (state_ == State::Run) ++current_.steals;
    }));
    subs_.push_back(Hub::PlaySoundIndestObst.Subscribe([this] {
        if (state_ == State::Run) ++current_.crashes;
    }));
    subs_.push_back(Hub::AddDestroyValueCount.Subscribe([this] {
        if (state_ == State::Run) ++current_.obstaclesDestroyed;
    }));
    // The run's distance is taken when the character touches the road, as
    // the distance display does (by GameOver the camera is already reset).
    // A fall can touch several ground pieces, and the display raises the
    // record at each touch: the run's distance is the furthest of them, so
    // the record is always the longest run's distance.
    subs_.push_back(Hub::PlayerHitGround.Subscribe([this] {
        if (state_ != State::Run) return;
        const int d = static_cast<int>(std::trunc(distance_ ? distance_() : 0.0));
        if (!distanceTaken_ || d > current_.distance) current_.distance = d;
        distanceTaken_ = true;
    }));
    subs_.push_back(Hub::GameOver.Subscribe([this] {
        if (state_ == State::Run) EndRun();
    }));
    // Closing the results settles the task: straight back to the menu
    // (ShowMainMenu), or after the reward's count-up and animation, which
    // end by asking for the menu too.
    subs_.push_back(Hub::HideResultRaceScreen.Subscribe([this] {
        if (state_ == State::Pressing || state_ == State::Closing || state_ == State::Results) {
            state_ = State::Settling;
            wait_ = kSettleTimeoutFrames;
        }
    }));
    subs_.push_back(Hub::ShowMainMenu.Subscribe([this] {
        if (state_ == State::Settling || state_ == State::Results || state_ == State::Pressing ||
            state_ == State::Closing)
            ShowMenu();
    }));
}

RunDriver::~RunDriver() {
    for (auto& s : subs_) s.Dispose();
}

nlohmann::json RunDriver::HealthJson() const {
    nlohmann::json runs = nlohmann::json::array();
    for (const RunRecord& r : runs_) runs.push_back(r.HealthJson());
    return runs;
}

nlohmann::json RunDriver::RunsJson() const {
    nlohmann::json runs = nlohmann::json::array();
    for (const RunRecord& r : runs_) runs.push_back(r.ToJson());
    return runs;
}

void RunDriver::ShowMenu() {
    Hub::HideInGameScreen.Fire();
    UpdateSys::UpdateSystem::SetIsPaused(true);
    Hub::ShowCarPreview.Fire();
    state_ = State::Menu;
    wait_ = menuFrames_;
}

void RunDriver::HideMenu() {
    Hub::HideMainMenu.Fire();
    Hub::ConsumeNextInput.Fire();
    Hub::ShowInGameScreen.Fire();
    UpdateSys::UpdateSystem::SetIsPaused(false);
    Hub::HideCarPreview.Fire();
    Hub::PrepareTutorial.Fire();
    current_ = RunRecord{};
    distanceTaken_ = false;
    runStart_ = clock_.Time();
    state_ = State::Run;
    Hub::SpawnPlayer.Fire();
    // The spawn car's attachment is not a landing.
    current_.attachments = 0;
}

void RunDriver::EndRun() {
    current_.seconds = clock_.Time() - runStart_;
    current_.poolObjects = Health::PoolObjects();
    current_.rssMb = Health::ResidentMb();
    runs_.push_back(current_);
    UpdateSys::UpdateSystem::SetIsPaused(true);  // as the results screen does
    state_ = State::Results;
    wait_ = resultsFrames_;
}

void RunDriver::Tap(bool down) {
    engine::InputEvent e;
    e.type = down ? engine::InputEvent::Type::PointerDown : engine::InputEvent::Type::PointerUp;
    e.position = tapAt_;
    input_->Queue(e);
}

void RunDriver::CloseResults() {
    if (input_ && locateClose_ && locateClose_(tapAt_)) {
        Tap(true);
        state_ = State::Pressing;
        return;
    }
    Hub::HideResultRaceScreen.Fire();
}

void RunDriver::BeforeFrame() {
    switch (state_) {
        case State::Start: ShowMenu(); break;
        case State::Menu:
            if (--wait_ <= 0) HideMenu();
            break;
        case State::Run: break;
        case State::Results:
            if (--wait_ <= 0) CloseResults();
            break;
        case State::Pressing:
            Tap(false);
            state_ = State::Closing;
            wait_ = kCloseTimeoutFrames;
            break;
        case State::Settling:
            if (--wait_ <= 0) {
                engine::Log::Warning("RunDriver:: nothing asked for the menu after the results were closed");
                ShowMenu();
            }
            break;
        case State::Closing:
            // The tap did not close the results: say so, and go on anyway.
            if (--wait_ <= 0) {
                engine::Log::Warning("RunDriver:: the results' continue control did not close them");
                Hub::HideResultRaceScreen.Fire();
            }
            break;
    }
}

}  // namespace App
