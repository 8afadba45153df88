#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "engine/content/ContentError.h"
#include "engine/debugui/DebugPanel.h"
#include "engine/log/Log.h"
#include "engine/platform/FileStore.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/RealClock.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/Screenshot.h"

#ifndef LR_DEFAULT_CONTENT
#define LR_DEFAULT_CONTENT "content"
#endif

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }

double SecondsSinceStart() { return engine::RealClock::Platform().Seconds(); }

// The window and its GL device, made before the game loads so that a
// machine without a display is told how to run at once.
struct Windowed {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GLRenderDevice> device;
};

int OpenWindow(const App::Options& options, Windowed& out) {
    engine::Window::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    std::string error;
    out.window = engine::Window::Create(settings, error);
    if (!out.window) {
        std::cerr << "laneraider: " << error << "\n"
                  << "laneraider: there is no display to open the window on. Run it under a virtual display:\n"
                  << "    xvfb-run -a ./play ...\n"
                  << "or without a window:\n"
                  << "    ./play --headless --bot --runs 5\n";
        return 3;
    }
    try {
        out.device = std::make_unique<engine::GLRenderDevice>();
        out.device->SetFinishEachFrame(options.finishFrames);
    } catch (const std::exception& e) {
        std::cerr << "laneraider: " << e.what() << "\n";
        return 3;
    }
    return 0;
}

// What the windowed loop measures of its own frames: the time each frame's
// work takes (input, the game's frame, drawing, presenting) and the time
// between frames, the same way on every platform.
struct LoopTimes {
    LoopTimes() { workMs.reserve(kKept); }  // no allocation in the loop
    long long frames = 0;
    double workSeconds = 0;
    double intervalSeconds = 0;
    std::vector<float> workMs;  // the last frames' work, for the median
    size_t next = 0;
    void Add(double work, double interval) {
        ++frames;
        workSeconds += work;
        intervalSeconds += interval;
        if (workMs.size() < kKept) workMs.push_back(static_cast<float>(work * 1000));
        else workMs[next] = static_cast<float>(work * 1000);
        next = (next + 1) % kKept;
    }
    nlohmann::json Json() const {
        std::vector<float> sorted = workMs;
        std::sort(sorted.begin(), sorted.end());
        const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
        return {{"frames", frames},
                {"work_ms_mean", 1000 * workSeconds / n},
                {"work_ms_median", sorted.empty() ? 0.0 : sorted[sorted.size() / 2]},
                {"interval_ms_mean", 1000 * intervalSeconds / n}};
    }
    static constexpr size_t kKept = 600;
};

// Everything the windowed program runs on, on the heap: a browser's loop
// goes on after main() has returned.
struct Program {
    App::Options options;
    Windowed windowed;
    std::unique_ptr<App::Game> game;
    LoopTimes times;
    double last = 0;
    double nextFrame = 0;  // when the next frame is due at the target frame rate
    int code = 0;
};

// The report: the game's own, and in a window the loop's times.
nlohmann::json ReportOf(const Program& p) {
    nlohmann::json report = p.game->Report();
    if (!p.options.headless) {
        report["loop"] = p.times.Json();
        report["store"] = {{"flushes", engine::FileStore::Platform().FlushesDone()}};
    }
    return report;
}

// The program's end: the quit notification (the profile saves), the report.
int Finish(Program& p) {
    p.game->Quit();
    const auto report = ReportOf(p);
    if (!p.options.reportFile.empty()) {
        std::ofstream out(p.options.reportFile);
        out << report.dump(2) << "\n";
        if (!out) {
            std::cerr << "laneraider: cannot write the report to '" << p.options.reportFile << "'\n";
            return 2;
        }
    }
    std::cout << "runs " << report["runs"].size() << ", frames " << report["frames"] << ", game time "
              << report["seconds"].get<double>() << " s, seed " << report["seed"] << ", warnings "
              << report["log"]["warnings"] << ", errors " << report["log"]["errors"] << "\n";
    return 0;
}

// One frame of the windowed loop: real frame times, the target frame rate and
// vertical synchronisation the game sets, the window's events as input.
// False once the loop is to stop.
bool WindowedFrame(Program& p) {
    App::Game& game = *p.game;
    engine::Window& window = *p.windowed.window;
    engine::GLRenderDevice& device = *p.windowed.device;
    engine::Engine& engine = game.GetEngine();
    if (g_stop || game.Finished()) return false;
    const double frameStart = SecondsSinceStart();
    if (!window.PollEvents(engine.GetInput())) return false;  // closed: quit cleanly
    const glm::ivec2 size = window.DrawableSize();
    game.Render().SetViewport(size.x, size.y);
    device.SetViewport(size.x, size.y);
    const engine::Clock& clock = engine.GetClock();
    window.SetSwapInterval(clock.VSyncCount());

    const double now = SecondsSinceStart();
    // A screenshot run steps like the headless game, so frame N shows the same moment every time.
    const double dt = p.options.screenshotFile.empty() ? now - p.last : 1.0 / 60.0;
    const double interval = now - p.last;
    p.last = now;
    game.RunFrame(dt);
    engine.Debug().RenderGL(size.x, size.y);  // over the frame, before it is read or shown
    if (!p.options.screenshotFile.empty() && game.Frames() >= p.options.atFrame) {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        std::string error;
        device.ReadPixels(pixels, width, height);
        if (!engine::WritePng(p.options.screenshotFile, pixels, width, height, error)) {
            std::cerr << "laneraider: " << error << "\n";
            p.code = 2;
        } else {
            std::cout << "wrote frame " << game.Frames() << " (" << width << "x" << height << ") to "
                      << p.options.screenshotFile << "\n";
        }
        return false;
    }
    const double presentStart = SecondsSinceStart();
    window.SwapBuffers();
    game.Render().RecordPresent(1000.0 * (SecondsSinceStart() - presentStart));
    p.times.Add(SecondsSinceStart() - frameStart, interval);
    // Without vertical synchronisation the loop holds the target frame rate itself.
    // Deadlines advance by whole frames, so sleeping late once does not
    // lower the rate; a loop that falls a frame behind starts over.
    const int fps = clock.TargetFrameRate();
    if (!engine::MainLoop::PacedByPlatform() && p.options.screenshotFile.empty() && clock.VSyncCount() == 0 &&
        fps > 0) {
        p.nextFrame += 1.0 / fps;
        const double wait = p.nextFrame - SecondsSinceStart();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        else if (wait < -1.0 / fps) p.nextFrame = SecondsSinceStart();
    }
    return true;
}

// Loads the game once the data folder is ready, then runs the windowed loop.
void StartWindowed(Program& p) {
    try {
        p.game = std::make_unique<App::Game>(p.options);
        p.game->CountLogFromProcessStart();
        p.game->Load();
    } catch (const engine::ContentError& e) {
        std::cerr << "laneraider: bad content: " << e.what() << "\n";
        p.code = 2;
        return;
    }
    engine::Log::Info("Window: " + engine::GLRenderDevice::Describe());
    p.game->UseRenderDevice(p.windowed.device.get());
    p.game->GetEngine().SetRealClock(&SecondsSinceStart);
    p.last = p.nextFrame = SecondsSinceStart();
    engine::MainLoop::PublishStatus([&p] { return ReportOf(p).dump(); });
    engine::MainLoop::Run([&p] { return WindowedFrame(p); },
                          [&p] {
                              const int code = Finish(p);
                              if (p.code == 0) p.code = code;
                              p.game->UseRenderDevice(nullptr);  // the GL device goes with the window
                          });
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = App::ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "laneraider: " << error << "\n" << App::UsageText();
        return 2;
    }
    if (options->help) {
        std::cout << App::UsageText();
        return 0;
    }
    if (options->contentDir.empty()) options->contentDir = LR_DEFAULT_CONTENT;
    if (!options->seedGiven) options->seed = std::random_device{}();

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (options->headless) {
        Program p;
        p.options = *options;
        try {
            p.game = std::make_unique<App::Game>(p.options);
            p.game->CountLogFromProcessStart();
            p.game->Load();
            while (!g_stop && !p.game->Finished()) p.game->RunFrame();
            return Finish(p);
        } catch (const engine::ContentError& e) {
            std::cerr << "laneraider: bad content: " << e.what() << "\n";
            return 2;
        }
    }
    // Kept for the program's life: in a browser the loop outlives main().
    static std::unique_ptr<Program> program = std::make_unique<Program>();
    Program& p = *program;
    p.options = *options;
    if (const int code = OpenWindow(p.options, p.windowed); code != 0) return code;
    // The data folder first (a browser reads it back from its storage), then the game.
    engine::FileStore::Platform().Mount(p.options.dataDir, [&p](bool, const std::string&) { StartWindowed(p); });
    if (engine::MainLoop::PacedByPlatform()) return 0;  // a browser plays on after main() returns
    const int code = p.code;  // a desktop has played to the end by now
    program.reset();
    return code;
}
