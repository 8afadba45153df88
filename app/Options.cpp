/*
 * Turns the command line into an Options value, or into an error message and no value.
 * ParseOptions walks the arguments once through an OptionsReader, which shares the caller's error
 * string, so a failed read has already worded its message. Rules that tie two options together
 * wait until the walk is over, so the order of options does not matter. The data folder is filled
 * in last, from the environment.
 */
#include "app/Options.h"

#include <cstdlib>

namespace App {

// Calls DefaultDataDir, so the help names the folder this environment would give rather than a
// fixed path.
std::string UsageText() {
    return "usage: laneraider [options]\n"
           "  --headless        run without window or sound device, 1/60 s per frame\n"
           "  --frames N        stop after N frames\n"
           "  --runs N          stop after N runs have ended\n"
           "  --bot             the built-in bot plays, through the same input as a finger\n"
           "  --bot-garage      the bot also drags the car carousel to a random unlocked car\n"
           "                    before each run (implies --bot)\n"
           "  --seed S          seed of the random source (a whole number)\n"
           "  --data-dir DIR    persistent data folder (default: " + DefaultDataDir() + ";\n"
           "                    with --bot a fresh temporary folder, removed at exit)\n"
           "  --report FILE     write a JSON report of the run to FILE\n"
           "  --content DIR     folder of the content files\n"
           "  --size WxH        window size in pixels (default 540x960)\n"
           "  --fullscreen      fill the screen\n"
           "  --screenshot FILE write the frame given by --at-frame to FILE as a PNG, then stop\n"
           "  --at-frame N      the frame (counted from 1) --screenshot writes\n"
           "  --finish-frames   wait for each frame to be drawn before the next, so the\n"
           "                    report's loop times include drawing (for measuring)\n"
           "  --debug-panel     open the debug panel from the first frame (F1 or a\n"
           "                    three-finger tap opens and closes it)\n"
           "  --help            show this text\n"
           "Without a display run under a virtual one (xvfb-run -a laneraider ...) or with --headless.\n";
}

// A variable that is set but empty counts as unset. With XDG_DATA_HOME=/data the result is
// /data/laneraider; with neither variable usable it is a folder relative to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/laneraider";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/laneraider";
    return ".laneraider";
}

// A repeated option overwrites its earlier value. --help does not end the walk, so a bad option
// after it still fails the whole parse.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    OptionsReader r(argc, argv, error);
    while (r.Next()) {
        bool ok = true;
        if (r.Is("--headless")) {
            o.headless = true;
        } else if (r.Is("--help") || r.Is("-h")) {
            o.help = true;
        } else if (r.Is("--frames")) {
            // The least value of 0 keeps a typed -1 from passing for the default, which means no
            // limit.
            ok = r.Number("a number of frames", o.frames, 0);
        } else if (r.Is("--bot")) {
            o.bot = true;
        } else if (r.Is("--bot-garage")) {
            o.bot = true;
            o.botGarage = true;
        } else if (r.Is("--runs")) {
            ok = r.Number("a number of runs", o.runs, 1);
        } else if (r.Is("--seed")) {
            ok = r.Number("a whole number", o.seed, 0);
            // Lets the caller tell --seed 0 from no seed at all, since both leave seed at 0.
            o.seedGiven = true;
        } else if (r.Is("--data-dir")) {
            ok = r.Text("a folder", o.dataDir);
        } else if (r.Is("--report")) {
            ok = r.Text("a file name", o.reportFile);
        } else if (r.Is("--content")) {
            ok = r.Text("a folder", o.contentDir);
        } else if (r.Is("--size")) {
            const char* v = r.Value("a size such as 540x960");
            // Value has already set the error, and the text below cannot be built from a null
            // pointer.
            if (!v) return std::nullopt;
            const std::string text = v;
            const auto x = text.find('x');
            // The missing x must be tested first, because the substr calls rely on a found
            // position. 540x960 splits into 540 and 960; 540x fails on its empty height, and 1x2x3
            // fails because 2x3 is not wholly a number.
            if (x == std::string::npos || !ParseNumber(text.substr(0, x).c_str(), o.width) ||
                !ParseNumber(text.substr(x + 1).c_str(), o.height) || o.width < 64 || o.height < 64 ||
                o.width > 8192 || o.height > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels, each 64 to 8192 (e.g. 540x960), not '" + text + "'";
                return std::nullopt;
            }
        } else if (r.Is("--finish-frames")) {
            o.finishFrames = true;
        } else if (r.Is("--debug-panel")) {
            o.debugPanel = true;
        } else if (r.Is("--fullscreen")) {
            o.fullscreen = true;
        } else if (r.Is("--screenshot")) {
            ok = r.Text("a file name", o.screenshotFile);
        } else if (r.Is("--at-frame")) {
            ok = r.Number("a frame number", o.atFrame, 1);
        } else {
            ok = r.Unknown();
        }
        // Shared exit for failed reads and unknown options; the reader has set the error by then.
        if (!ok) return std::nullopt;
    }
    // A negative atFrame means the option was not given, as --at-frame accepts only 1 and up.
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
