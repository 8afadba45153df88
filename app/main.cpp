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
#include "engine/log/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/Screenshot.h"

#ifndef LR_DEFAULT_CONTENT
#define LR_DEFAULT_CONTENT "content"
#endif

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }

using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point g_start = SteadyClock::now();
double SecondsSinceStart() { return std::chrono::duration<double>(SteadyClock::now() - g_start).count(); }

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
    } catch (const std::exception& e) {
        std::cerr << "laneraider: " << e.what() << "\n";
        return 3;
    }
    return 0;
}

// The windowed loop: real frame times, the target frame rate and vertical
// synchronisation the game sets, the window's events as input. Returns the
// exit code.
int RunWindowed(App::Game& game, const App::Options& options, Windowed& w) {
    engine::Window& window = *w.window;
    engine::GLRenderDevice& device = *w.device;
    engine::Log::Info("Window: " + engine::GLRenderDevice::Describe());
    game.UseRenderDevice(&device);
    engine::Engine& engine = game.GetEngine();
    engine.SetRealClock(&SecondsSinceStart);
    std::string error;

    double last = SecondsSinceStart();
    double nextFrame = last;  // when the next frame is due at the target frame rate
    int code = 0;
    while (!g_stop && !game.Finished()) {
        if (!window.PollEvents(engine.GetInput())) break;  // closed: quit cleanly
        const glm::ivec2 size = window.DrawableSize();
        game.Render().SetViewport(size.x, size.y);
        device.SetViewport(size.x, size.y);
        const engine::Clock& clock = engine.GetClock();
        window.SetSwapInterval(clock.VSyncCount());

        const double now = SecondsSinceStart();
        // A screenshot run steps like the headless game, so frame N shows the same moment every time.
        const double dt = options.screenshotFile.empty() ? now - last : 1.0 / 60.0;
        last = now;
        game.RunFrame(dt);
        if (!options.screenshotFile.empty() && game.Frames() >= options.atFrame) {
            std::vector<uint8_t> pixels;
            int width = 0, height = 0;
            device.ReadPixels(pixels, width, height);
            if (!engine::WritePng(options.screenshotFile, pixels, width, height, error)) {
                std::cerr << "laneraider: " << error << "\n";
                code = 2;
            } else {
                std::cout << "wrote frame " << game.Frames() << " (" << width << "x" << height << ") to "
                          << options.screenshotFile << "\n";
            }
            break;
        }
        const double presentStart = SecondsSinceStart();
        window.SwapBuffers();
        game.Render().RecordPresent(1000.0 * (SecondsSinceStart() - presentStart));
        // Without vertical synchronisation the loop holds the target frame rate itself.
        // Deadlines advance by whole frames, so sleeping late once does not
        // lower the rate; a loop that falls a frame behind starts over.
        const int fps = clock.TargetFrameRate();
        if (options.screenshotFile.empty() && clock.VSyncCount() == 0 && fps > 0) {
            nextFrame += 1.0 / fps;
            const double wait = nextFrame - SecondsSinceStart();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            else if (wait < -1.0 / fps) nextFrame = SecondsSinceStart();
        }
    }
    game.UseRenderDevice(nullptr);  // the GL device goes with the window
    return code;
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
    Windowed windowed;
    if (!options->headless)
        if (const int code = OpenWindow(*options, windowed); code != 0) return code;
    try {
        App::Game game(*options);
        game.CountLogFromProcessStart();
        game.Load();
        if (options->headless) {
            while (!g_stop && !game.Finished()) game.RunFrame();
        } else if (const int code = RunWindowed(game, *options, windowed); code != 0) {
            return code;
        }
        game.Quit();
        const auto report = game.Report();
        if (!options->reportFile.empty()) {
            std::ofstream out(options->reportFile);
            out << report.dump(2) << "\n";
            if (!out) {
                std::cerr << "laneraider: cannot write the report to '" << options->reportFile << "'\n";
                return 2;
            }
        }
        std::cout << "runs " << report["runs"].size() << ", frames " << report["frames"] << ", game time "
                  << report["seconds"].get<double>() << " s, seed " << report["seed"] << ", warnings "
                  << report["log"]["warnings"] << ", errors " << report["log"]["errors"] << "\n";
    } catch (const engine::ContentError& e) {
        std::cerr << "laneraider: bad content: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
