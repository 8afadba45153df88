#include "app/Options.h"

#include <cstdlib>

namespace App {

std::string UsageText() {
    return "usage: laneraider [options]\n"
           "  --headless        run without window or sound device, 1/60 s per frame\n"
           "  --frames N        stop after N frames\n"
           "  --runs N          stop after N runs have ended\n"
           "  --bot             the built-in bot plays, through the same input as a finger\n"
           "  --seed S          seed of the random source (a whole number)\n"
           "  --data-dir DIR    persistent data folder (default: " + DefaultDataDir() + ";\n"
           "                    with --bot a fresh temporary folder, removed at exit)\n"
           "  --report FILE     write a JSON report of the run to FILE\n"
           "  --content DIR     folder of the content files\n"
           "  --size WxH        window size in pixels (default 540x960)\n"
           "  --fullscreen      fill the screen\n"
           "  --screenshot FILE write the frame given by --at-frame to FILE as a PNG, then stop\n"
           "  --at-frame N      the frame (counted from 1) --screenshot writes\n"
           "  --help            show this text\n"
           "Without a display run under a virtual one (xvfb-run -a laneraider ...) or with --headless.\n";
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/laneraider";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/laneraider";
    return ".laneraider";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            const char* v = value("a number of frames");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of at least 0, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--runs") {
            const char* v = value("a number of runs");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, o.runs) || o.runs < 1) {
                error = "--runs needs a whole number of at least 1, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            const char* v = value("a whole number");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, o.seed)) {
                error = "--seed needs a whole number of at least 0, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--report") {
            const char* v = value("a file name");
            if (!v) return std::nullopt;
            o.reportFile = v;
        } else if (a == "--content") {
            const char* v = value("a folder");
            if (!v) return std::nullopt;
            o.contentDir = v;
        } else if (a == "--size") {
            const char* v = value("a size such as 540x960");
            if (!v) return std::nullopt;
            const std::string text = v;
            const auto x = text.find('x');
            if (x == std::string::npos || !ParseNumber(text.substr(0, x).c_str(), o.width) ||
                !ParseNumber(text.substr(x + 1).c_str(), o.height) || o.width < 64 || o.height < 64 ||
                o.width > 8192 || o.height > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels, each 64 to 8192 (e.g. 540x960), not '" + text + "'";
                return std::nullopt;
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v) return std::nullopt;
            o.screenshotFile = v;
        } else if (a == "--at-frame") {
            const char* v = value("a frame number");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, o.atFrame) || o.atFrame < 1) {
                error = "--at-frame needs a whole number of at least 1, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (!o.screenshotFile.empty() && o.atFrame < 0) {
        error = "--screenshot needs --at-frame N (the frame to write)";
        return std::nullopt;
    }
    if (o.screenshotFile.empty() && o.atFrame >= 0) {
        error = "--at-frame needs --screenshot FILE";
        return std::nullopt;
    }
    if (!o.screenshotFile.empty() && o.headless) {
        error = "--screenshot draws in a window and cannot be used with --headless (without a display: xvfb-run -a)";
        return std::nullopt;
    }
    // The bot plays on a fresh profile of its own (the game makes a temporary
    // folder for it) unless a folder is named: it must never unlock cars in
    // a person's save, and the same seed must give the same runs.
    if (o.dataDir.empty() && !o.bot) o.dataDir = DefaultDataDir();
    return o;
}

}  // namespace App
