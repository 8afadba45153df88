#include "app/Game.h"

#include <stdlib.h>  // mkdtemp
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/Health.h"
#include "audio/SoundRandom.h"
#include "audio/SoundSwitch.h"
#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/audio/AudioDevice.h"
#include "engine/debugui/DebugPanel.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/SocialService.h"
#include "flow/DebugOptions.h"
#include "engine/content/ContentBuilder.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/platform/Application.h"
#include "flow/Hub.h"
#include "flow/ProgramRequests.h"
#include "core/util/ComponentLookup.h"
#include "player/CameraControl.h"
#include "cars/TrafficCrashLog.h"
#include "road/ChainCheck.h"
#include "road/RandomRoadGenerator.h"
#include "player/SpawnPoint.h"
#include "progression/PlayerProfile.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/NewRecordScreen.h"
#include "ui/TaskScreen.h"

namespace App {
namespace {

// Keys match the field names letter for letter. The report promises stable keys, so renaming a
// field must not change its key.
nlohmann::json ProfileJson(const Profile::PlayerData& d) {
    nlohmann::json j;
    j["IsTutoriaralDone"] = d.IsTutoriaralDone;
    j["SoundEnabled"] = d.SoundEnabled;
    j["Hold"] = d.Hold;
    j["SlowMotion"] = d.SlowMotion;
    j["FirstAppLaunsh"] = d.FirstAppLaunsh;
    j["CurrentRecordValue"] = d.CurrentRecordValue;
    j["LastRecordValue"] = d.LastRecordValue;
    j["CurrentValue"] = d.CurrentValue;
    j["TutorCounter"] = d.TutorCounter;
    j["CurrentCar"] = d.CurrentCar ? nlohmann::json(*d.CurrentCar) : nlohmann::json(nullptr);
    j["UnlockedCars"] = d.UnlockedCars.Items;
    j["UnlockedCarsList"] = d.UnlockedCarsList.Items;
    j["TaskDrivingDistance"] = d.TaskDrivingDistance;
    j["TaskDestroyObstacle"] = d.TaskDestroyObstacle;
    j["TaskHopOnCar"] = d.TaskHopOnCar;
    j["TaskDestroyCar"] = d.TaskDestroyCar;
    j["TaskStayOnCar"] = d.TaskStayOnCar;
    j["ChallangeSessionCounter"] = d.ChallangeSessionCounter;
    j["ChallengeNuber"] = d.ChallengeNuber;
    j["ProgressTaskDestroyObstacle"] = d.ProgressTaskDestroyObstacle;
    j["ProgressTaskDestroyCar"] = d.ProgressTaskDestroyCar;
    j["InGameCurrency"] = d.InGameCurrency;
    return j;
}

}  // namespace

Game::Game(const Options& options) : options_(options) {
    // The report counts what this game logs from its very start: the profile
    // loads below, before any scene, and a damaged save warns right there.
    warningsBaseline_ = engine::Log::Count(engine::LogLevel::Warning);
    errorsBaseline_ = engine::Log::Count(engine::LogLevel::Error);
    if (options_.dataDir.empty()) {
        // mkdtemp fills in the six X in place, so it needs a writable string. tempDataDir_ is set
        // only here, which tells the destructor that the folder is its own to delete; one named in
        // the options stays.
        std::string tmpl = (std::filesystem::temp_directory_path() / "laneraider-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary data folder in " + tmpl);
        tempDataDir_ = options_.dataDir = tmpl;
    }
    // Seeded before the engine and scene exist, so nothing they draw comes ahead of the seed.
    // MenuBot picks its cars from this generator.
    engine::Random::Seed(options_.seed);
    Audio::SoundRandom::Seed(options_.seed);
    engine_ = std::make_unique<engine::Engine>(options_.contentDir);
    // A window plays to the speakers (silently into memory when none opens);
    // headless and screenshot runs mix into memory only, opening no device.
    if (options_.headless || !options_.screenshotFile.empty())
        engine_->Audio().OpenMemory(kHeadlessSampleRate);
    else
        engine_->Audio().OpenSpeakers();
    Audio::SoundSwitch::ResetForTests();  // a new window starts focused
    // Listeners live for the program; one per game (tests make many) does no harm.
    engine::Application::OnFocusChanged([](bool focused) { Audio::SoundSwitch::SetFocused(focused); });
    render_ = std::make_unique<engine::RenderPipeline>(*engine_, nullDevice_);
    UpdateSys::UpdateSystem::ResetForTests();
    UpdateSys::UpdateSystem::Init(*engine_);
    // Set before the profile is initialised on the next line, which needs this game's folder.
    engine::Application::SetPersistentDataPath(options_.dataDir);
    Profile::PlayerProfile::Init();  // before the first scene, as every part expects
    // These counts run on from any earlier game in the process: a signal at 12 here and 15 in the
    // report counts as 3.
    for (const auto& s : GM::Hub::All()) signalBaseline_[s.name] = s.fireCount();
    trafficCrashesBaseline_ = Cars::TrafficCrashLog::Count();
    leftCarCrashesBaseline_ = Cars::TrafficCrashLog::CountWithLeftCars();
}

void Game::CountLogFromProcessStart() {
    warningsBaseline_ = 0;
    errorsBaseline_ = 0;
}

// The bot, tally, recorder and render pipeline were made from the engine or its scene, so they go
// while it still stands. The update system is reset once the engine is gone, and the folder is
// removed last.
Game::~Game() {
    bot_.reset();
    tasks_.reset();
    runs_.reset();
    render_.reset();
    engine_.reset();
    UpdateSys::UpdateSystem::ResetForTests();
    if (!tempDataDir_.empty()) {
        // With an error code a failed removal is passed over; an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(tempDataDir_, ec);
    }
}

// Serves both Load and the reload in DriveFrame. On the first call tasks_ is still null and Load
// passes the manager itself; on a reload the tally needs the new one, as its old pointer came from
// a destroyed screen.
void Game::LoadScene() {
    engine::LoadSceneFile(engine_->GetScene(), engine_->Assets(), engine_->Assets().FilePath(kGameScene));
    Utility::MaterialBlockLookup::Init(*engine_);  // after the scene has loaded
    Audio::SoundSwitch::Apply();  // the player's sound switch, from the profile
    // The report's task tally follows the task screen of the scene now loaded.
    if (tasks_) tasks_->SetManager(TaskManager());
}

const Profile::TaskManager* Game::TaskManager() const {
    const auto* taskScreen = engine_->GetScene().FindObjectOfType<UI::TaskScreen>();
    return taskScreen ? &taskScreen->Manager() : nullptr;
}

void Game::Load() {
    GM::ProgramRequests::ResetForTests();  // nothing asked before the game runs
    LoadScene();
    // The debug panel's options, once the first scene is there (a scene loaded
    // anew keeps them).
    GM::DebugOptions::OnStartup(engine_->Debug().Options());
    if (options_.debugPanel) engine_->Debug().SetOpen(true);
    runs_ = std::make_unique<RunRecorder>(engine_->GetClock(), options_.runs);
    runs_->SetDistanceMeasure([this] { return CameraDistance(); });
    tasks_ = std::make_unique<TaskTally>(TaskManager());
    if (options_.bot) bot_ = std::make_unique<Bot>(*engine_, options_.seed, options_.botGarage);
}

void Game::UseRenderDevice(engine::RenderDevice* device) {
    render_->SetDevice(device ? *device : nullDevice_);
}

// The destructor sends no such notification, so a caller that wants the save calls this first.
void Game::Quit() { engine::Application::NotifyQuit(); }

// With the camera at z 112, an offset of -8 and the spawn point at 20, the distance is 112 + 8 -
// 20 = 100. A camera without a spawn point also gives 0.
double Game::CameraDistance() const {
    const auto* camera = engine_->GetScene().FindObjectOfType<PlayerControl::CameraControl>();
    if (!camera || !camera->_spawnPoint) return 0;
    return camera->GetTransform().Position().z - camera->Offset().z - camera->_spawnPoint->Position().z;
}

// Without a road generator this is empty as well, and the report then says valid.
std::string Game::LaneChainFault() const {
    const auto* roads = engine_->GetScene().FindObjectOfType<Generator::RandomRoadGenerator>();
    return roads ? Levels::ChainCheck::Roads(roads->SpawnedRoads()) : std::string();
}

// A negative frame limit means none, while 0 is finished before the first frame. The run limit
// counts only above 0.
bool Game::Finished() const {
    return (options_.frames >= 0 && frames_ >= options_.frames) || (options_.runs > 0 && RunsEnded() >= options_.runs) ||
           GM::ProgramRequests::QuitRequested();
}

void Game::RunFrame(double seconds) {
    DriveFrame();
    BotFrame();
    EngineFrame(seconds);
}

void Game::DriveFrame() {
    // Negative means nothing was asked; any other value loads the same game scene. Doing it
    // between engine frames keeps objects from being destroyed in the middle of their own update.
    if (GM::ProgramRequests::TakeSceneRequest() < 0) return;
    // The whole scene goes at once and comes back from its file; the pools,
    // the hub's subscriptions and the update lists forget the old objects as
    // they are destroyed. The profile and the run records stay.
    Utility::ComponentLookup::ClearCache();
    engine_->GetScene().DestroyAll();
    LoadScene();
    ++sceneReloads_;
}

void Game::BotFrame() {
    if (bot_) bot_->BeforeFrame();
}

void Game::EngineFrame(double seconds) {
    engine_->RunFrame(seconds);
    ++frames_;
}

// Runs all n frames without asking Finished, so it can go past the options' limits.
void Game::RunFrames(long long n, double seconds) {
    for (long long i = 0; i < n; ++i) RunFrame(seconds);
}

nlohmann::json Game::Report() const {
    nlohmann::json r;
    r["frames"] = frames_;
    r["seconds"] = engine_->GetClock().Time();
    r["seed"] = options_.seed;
    nlohmann::json signals = nlohmann::json::object();
    for (const auto& s : GM::Hub::All()) {
        auto it = signalBaseline_.find(s.name);
        signals[s.name] = s.fireCount() - (it == signalBaseline_.end() ? 0 : it->second);
    }
    r["signals"] = signals;
    r["profile"] = ProfileJson(Profile::PlayerProfile::Data());
    r["runs"] = runs_ ? runs_->RunsJson() : nlohmann::json::array();
    r["tasks"] = tasks_ ? tasks_->ToJson() : nlohmann::json::object();
    r["run_health"] = runs_ ? runs_->HealthJson() : nlohmann::json::array();
    r["pools"] = Pooling::PoolingExt::StatsJson();  // template, pooler, total, in_use, peak_in_use
    const engine::RenderStats& rs = render_->Stats();
    const double frames = rs.frames > 0 ? static_cast<double>(rs.frames) : 1.0;
    r["render"] = {{"frames", rs.frames},
                   {"draw_calls_per_frame", static_cast<double>(rs.totalDrawCalls) / frames},
                   {"frame_ms", rs.totalFrameMilliseconds / frames},
                   {"present_ms", rs.totalPresentMilliseconds / frames},
                   {"visible_renderers_per_frame", static_cast<double>(rs.totalVisibleRenderers) / frames}};
    r["memory"] = {{"rss_mb", Health::ResidentMb()}, {"rss_peak_mb", Health::PeakResidentMb()}};
    // Contacts between two cars nobody rides, over the whole process.
    r["traffic_crashes"] = Cars::TrafficCrashLog::Count() - trafficCrashesBaseline_;
    // Of those, the ones with a car the player rode and left standing.
    r["traffic_crashes_left_cars"] = Cars::TrafficCrashLog::CountWithLeftCars() - leftCarCrashesBaseline_;
    const engine::AudioDevice& audio = engine_->Audio();
    const char* output = audio.Output() == engine::AudioOutput::Speakers ? "speakers"
                         : audio.Output() == engine::AudioOutput::Memory ? "memory"
                                                                         : "none";
    r["audio"] = {{"output", output},
                  {"sample_rate", audio.SampleRate()},
                  {"master_gain", audio.MasterGain()},
                  {"sources", audio.SourceCount()},
                  {"playing", audio.PlayingCount()}};
    const engine::IAnalyticsService& analytics = engine_->Analytics();
    r["analytics"] = {{"initialised", analytics.IsInitialized()},
                      {"app_activations", engine_->Social().AppActivations()},
                      {"events", nlohmann::json(analytics.Events())}};
    r["debug_panel"] = {{"open", engine_->Debug().IsOpen()}};
    r["lane_chains"] = LaneChainFault().empty() ? "valid" : LaneChainFault();
    r["log"] = {{"warnings", engine::Log::Count(engine::LogLevel::Warning) - warningsBaseline_},
                {"errors", engine::Log::Count(engine::LogLevel::Error) - errorsBaseline_}};
    return r;
}

}  // namespace App
