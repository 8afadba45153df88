#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>

#include "app/Game.h"
#include "engine/content/ContentError.h"
#include "engine/log/Log.h"

#ifndef LR_DEFAULT_CONTENT
#define LR_DEFAULT_CONTENT "content"
#endif

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }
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
    if (!options->headless) {
        std::cerr << "laneraider: this build has no window yet; run it with --headless\n";
        return 2;
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    try {
        App::Game game(*options);
        game.Load();
        while (!g_stop && !game.Finished()) game.RunFrame();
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
        std::cout << "runs " << report["runs"].size() << ", frames " << report["frames"] << ", game time " << report["seconds"].get<double>() << " s, seed "
                  << report["seed"] << ", warnings " << report["log"]["warnings"] << ", errors "
                  << report["log"]["errors"] << "\n";
    } catch (const engine::ContentError& e) {
        std::cerr << "laneraider: bad content: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
