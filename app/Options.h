#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "app/OptionsReader.h"

namespace App {

// The program's command line.
struct Options {
    bool headless = false;
    long long frames = -1;  // stop after this many frames; -1 runs on
    int runs = -1;          // stop after this many runs have ended; -1 runs on
    bool bot = false;       // the built-in bot plays
    bool botGarage = false; // ... and browses the carousel before each run (implies bot)
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;     // the persistent data folder
    std::string reportFile;  // write a JSON report here at the end
    std::string contentDir;  // where the content files are
    int width = 540;         // window size (--size WxH), portrait by default
    int height = 960;
    bool fullscreen = false;
    std::string screenshotFile;  // write frame `atFrame` here as a PNG, then stop
    long long atFrame = -1;
    bool debugPanel = false;    // the debug panel opens with the game
    bool finishFrames = false;  // wait for each frame to be drawn (the loop's times then include drawing)
    bool help = false;
};

// Parses argv. On a bad option returns nothing and sets `error` to a message
// naming the option.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
std::string UsageText();

// $XDG_DATA_HOME/laneraider, else ~/.local/share/laneraider.
std::string DefaultDataDir();

}  // namespace App
