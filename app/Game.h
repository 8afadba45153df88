#pragma once
#include <glm/glm.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/Bot.h"
#include "app/Options.h"
#include "app/RunRecorder.h"
#include "app/TaskTally.h"
#include "engine/Engine.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPipeline.h"

namespace engine {
class Canvas;
}

namespace App {

// The whole game as one object: the engine, the game's static systems hooked
// into it, and the game scene loaded from content. The program, the
// scenario tests and the benchmark all drive it through this class.
class Game {
public:
    explicit Game(const Options& options);
    ~Game();

    // Loads the game scene at once (tests and the benchmark start here).
    // Throws engine::ContentError on bad content.
    void Load();
    // Starts as the program does: loads the splash scene, which loads the
    // game scene behind its pictures over the next frames and then goes
    // (on a first launch the game scene is loaded once more, alone). The
    // bot waits until the splash has gone and no scene is loading. A bad
    // game scene throws engine::ContentError from the frame that reads it.
    void LoadWithSplash();
    // True while the splash is up or a scene is still loading.
    bool Starting() const;
    // True while the game scene's prewarmer is still filling its pools
    // (a few frames after the scene loads, or longer while a run holds it).
    bool Prewarming() const;
    // Runs one frame of the given unscaled length (headless: 1/60 s).
    void RunFrame(double seconds = 1.0 / 60.0);
    // The same frame in its three parts, in this order, for a caller that
    // times the bot apart from the game: what the game asked of the program
    // in the last frame (the game scene loaded anew), the bot's input for
    // the frame (nothing without a bot), then the engine's frame.
    void DriveFrame();
    void BotFrame();
    void EngineFrame(double seconds = 1.0 / 60.0);
    void RunFrames(long long n, double seconds = 1.0 / 60.0);
    // The program ends: the application's quit notification (the profile saves).
    void Quit();

    engine::Engine& GetEngine() { return *engine_; }
    // The render pass; headless it draws nothing but still decides which
    // renderers the camera sees.
    engine::RenderPipeline& Render() { return *render_; }
    // Draws with this device from now on (the windowed program's GL device);
    // none goes back to the null device. A device must outlive its use.
    void UseRenderDevice(engine::RenderDevice* device);
    const Options& GetOptions() const { return options_; }
    long long Frames() const { return frames_; }
    int RunsEnded() const { return runs_ ? runs_->RunsEnded() : 0; }
    RunRecorder* Runs() { return runs_.get(); }
    const TaskTally* Tasks() const { return tasks_.get(); }
    // Whether the options' frame or run limit has been reached, or the game
    // asked to end (Back in the menu).
    bool Finished() const;
    // How often the game scene has been loaded anew since Load.
    int SceneReloads() const { return sceneReloads_; }

    // How far the current run has come: the camera's z minus its offset's z
    // minus the spawn point's z (0 without a camera).
    double CameraDistance() const;

    // The first fault of the lane chains of the road now laid (see
    // Levels::ChainCheck); empty when every chain is valid.
    std::string LaneChainFault() const;

    // The report's `log` counts the warnings and errors logged since this game
    // was made; the program, which runs one game, counts from its own start
    // instead (lines logged while the window opens included).
    void CountLogFromProcessStart();

    // The run report: one JSON object with stable keys.
    nlohmann::json Report() const;

    static constexpr const char* kGameScene = "scenes/game.scene";
    static constexpr const char* kGameSceneName = "game";
    static constexpr const char* kSplashSceneName = "splash";

    // Wall-clock milliseconds since the program started (the first reading
    // of the platform clock, at the top of main) at which the first frame
    // ended, the game scene first woke, and the first frame ended with the
    // splash gone and no scene loading (the menu the player can use);
    // negative while not yet reached.
    struct Startup {
        double firstFrameMs = -1;
        double gameSceneMs = -1;
        double menuMs = -1;
        long long menuFrame = -1;
        int gameSceneLoads = 0;
    };
    const Startup& StartupTimes() const { return startup_; }
    // The memory mix of headless runs: enough to measure what is heard, cheap to mix.
    static constexpr int kHeadlessSampleRate = 22050;

private:
    Options options_;
    std::string tempDataDir_;  // made for a bot run without --data-dir; removed with the game
    std::unique_ptr<engine::Engine> engine_;
    engine::NullRenderDevice nullDevice_;
    std::unique_ptr<engine::RenderPipeline> render_;
    void LoadScene();
    void Prepare();
    void OnSceneLoaded(const std::string& name);
    // The task screen's manager in the scene now loaded, or null.
    const Profile::TaskManager* TaskManager() const;

    std::unique_ptr<RunRecorder> runs_;
    std::unique_ptr<Bot> bot_;
    std::unique_ptr<TaskTally> tasks_;
    int sceneReloads_ = 0;
    bool splash_ = false;
    Startup startup_;
    long long frames_ = 0;
    std::map<std::string, uint64_t> signalBaseline_;
    int warningsBaseline_ = 0;
    int64_t trafficCrashesBaseline_ = 0;
    int64_t leftCarCrashesBaseline_ = 0;
    int errorsBaseline_ = 0;
};

}  // namespace App
