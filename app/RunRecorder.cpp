#include "app/RunRecorder.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/Health.h"
#include "engine/time/Clock.h"
#include "flow/Hub.h"
#include "flow/JumpOutData.h"
#include "progression/PlayerProfile.h"

namespace App {

using GM::Hub;

nlohmann::json RunRecord::ToJson() const {
    return {{"car", car},                 {"distance", distance},     {"seconds", seconds},     {"jumps", jumps},
            {"attachments", attachments}, {"steals", steals},     {"crashes", crashes},
            {"obstacles_destroyed", obstaclesDestroyed},        {"forced_jumps", forcedJumps}};
}

// The machine's side of a run, apart from its play: the same seed gives the
// same runs, while resident memory differs from one process to the next.
nlohmann::json RunRecord::HealthJson() const { return {{"pool_objects", poolObjects}, {"rss_mb", rssMb}}; }

RunRecorder::RunRecorder(const engine::Clock& clock, int expectedRuns) : clock_(clock) {
    // Room for the runs asked for, so ending one does not allocate.
    runs_.reserve(static_cast<size_t>(expectedRuns > 0 ? expectedRuns : 64));
    Subscribe();
}

void RunRecorder::Resubscribe() {
    for (auto& s : subs_) s.Dispose();
    subs_.clear();
    Subscribe();
}

void RunRecorder::Subscribe() {
    // Subscribed after the scene's components: the menu has hidden and the
    // character stands on the spawn car when the run's record starts, so
    // the spawn car's attachment is not counted as a landing.
    subs_.push_back(Hub::HideMainMenu.Subscribe([this] { StartRun(); }));
    subs_.push_back(Hub::PlayerJumped.Subscribe([this](PlayerControl::JumpOutData d) {
        if (!inRun_) return;
        ++current_.jumps;
        if (d.ForcedPushAway) ++current_.forcedJumps;
    }));
    subs_.push_back(Hub::AttachmentComplete.Subscribe([this](const Data::CarData*) {
        if (inRun_) ++current_.attachments;
    }));
    subs_.push_back(Hub::CarUnlocked.Subscribe([this](const std::string&) {
        if (inRun_) ++current_.steals;
    }));
    subs_.push_back(Hub::PlaySoundIndestObst.Subscribe([this] {
        if (inRun_) ++current_.crashes;
    }));
    subs_.push_back(Hub::AddDestroyValueCount.Subscribe([this] {
        if (inRun_) ++current_.obstaclesDestroyed;
    }));
    // The run's distance is taken when the character touches the road, as
    // the distance display does (by GameOver the camera is already reset).
    // A fall can touch several ground pieces, and the display raises the
    // record at each touch: the run's distance is the furthest of them, so
    // the record is always the longest run's distance.
    subs_.push_back(Hub::PlayerHitGround.Subscribe([this] {
        if (!inRun_) return;
        const int d = static_cast<int>(std::trunc(distance_ ? distance_() : 0.0));
        if (!distanceTaken_ || d > current_.distance) current_.distance = d;
        distanceTaken_ = true;
    }));
    subs_.push_back(Hub::GameOver.Subscribe([this] {
        if (inRun_) EndRun();
    }));
}

RunRecorder::~RunRecorder() {
    for (auto& s : subs_) s.Dispose();
}

void RunRecorder::StartRun() {
    current_ = RunRecord{};
    current_.car = Profile::PlayerProfile::CurrentCar();
    distanceTaken_ = false;
    runStart_ = clock_.Time();
    inRun_ = true;
}

void RunRecorder::EndRun() {
    current_.seconds = clock_.Time() - runStart_;
    current_.poolObjects = Health::PoolObjects();
    current_.rssMb = Health::ResidentMb();
    runs_.push_back(current_);
    inRun_ = false;
}

nlohmann::json RunRecorder::HealthJson() const {
    nlohmann::json runs = nlohmann::json::array();
    for (const RunRecord& r : runs_) runs.push_back(r.HealthJson());
    return runs;
}

nlohmann::json RunRecorder::RunsJson() const {
    nlohmann::json runs = nlohmann::json::array();
    for (const RunRecord& r : runs_) runs.push_back(r.ToJson());
    return runs;
}

}  // namespace App
