#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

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

// The windowed loop: real frame times, the target frame rate and vertical
// synchronisation the game sets, the window's events as input. Returns the
// exit code.
int RunWindowed(App::Game& game, const App::Options& options) {
    engine::Window::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    std::string error;
    auto window = engine::Window::Create(settings, error);
    if (!window) {
        std::cerr << "laneraider: " << error << "\n"
                  << "laneraider: no display to draw on. Run it under a virtual display:\n"
                  << "    xvfb-run -a ./play ...\n"
                  << "or without a window:\n"
                  << "    ./play --headless --bot --runs 5\n";
        return 3;
    }
    std::unique_ptr<engine::GLRenderDevice> device;
    try {
        device = std::make_unique<engine::GLRenderDevice>();
    } catch (const std::exception& e) {
        std::cerr << "laneraider: " << e.what() << "\n";
        return 3;
    }
    engine::Log::Info("Window: " + engine::GLRenderDevice::Describe());
    game.UseRenderDevice(device.get());
    engine::Engine& engine = game.GetEngine();
    engine.SetRealClock(&SecondsSinceStart);

    double last = SecondsSinceStart();
    int code = 0;
    bool open = true;
    while (open && !g_stop && !game.Finished()) {
        open = window->PollEvents(engine.GetInput());
        if (!open) break;
        const glm::ivec2 size = window->DrawableSize();
        game.Render().SetViewport(size.x, size.y);
        device->SetViewport(size.x, size.y);
        const engine::Clock& clock = engine.GetClock();
        window->SetSwapInterval(clock.VSyncCount());

        const double now = SecondsSinceStart();
        // A screenshot run steps like the headless game, so frame N shows the same moment every time.
        const double dt = options.screenshotFile.empty() ? now - last : 1.0 / 60.0;
        last = now;
        game.RunFrame(dt);
        if (!options.screenshotFile.empty() && game.Frames() >= options.atFrame) {
            std::vector<uint8_t> pixels;
            int w = 0, h = 0;
            device->ReadPixels(pixels, w, h);
            if (!engine::WritePng(options.screenshotFile, pixels, w, h, error)) {
                std::cerr << "laneraider: " << error << "\n";
                code = 2;
            } else {
                std::cout << "wrote frame " << game.Frames() << " (" << w << "x" << h << ") to " << options.screenshotFile << "\n";
            }
            break;
        }
        window->SwapBuffers();
        // Without vertical synchronisation the loop holds the target frame rate itself.
        const int fps = clock.TargetFrameRate();
        if (options.screenshotFile.empty() && clock.VSyncCount() == 0 && fps > 0) {
            const double next = now + 1.0 / fps;
            const double wait = next - SecondsSinceStart();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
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
    try {
        App::Game game(*options);
        game.Load();
        if (options->headless) {
            while (!g_stop && !game.Finished()) game.RunFrame();
        } else if (const int code = RunWindowed(game, *options); code != 0) {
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
