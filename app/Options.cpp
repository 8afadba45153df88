#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace App {
namespace {

template <class T>
bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && end != text;
}

}  // namespace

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
           "  --help            show this text\n";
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
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // The bot plays on a fresh profile of its own (the game makes a temporary
    // folder for it) unless a folder is named: it must never unlock cars in
    // a person's save, and the same seed must give the same runs.
    if (o.dataDir.empty() && !o.bot) o.dataDir = DefaultDataDir();
    return o;
}

}  // namespace App
