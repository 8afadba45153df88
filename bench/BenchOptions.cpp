#include "bench/BenchOptions.h"

#include "app/Options.h"

namespace Bench {

using App::ParseNumber;

std::string BenchUsageText() {
    return "usage: ./play --bench [options]   (or lr_bench [options])\n"
           "  --seed S           seed of the random source (default 1)\n"
           "  --report FILE      write the JSON report to FILE\n"
           "  --frames N         measured frames per density (default 6000)\n"
           "  --warmup-runs N    whole runs played before measuring (default 3)\n"
           "  --alloc-trace N    print the stacks of the first N allocations after the warm-up\n"
           "  --no-scaling       skip the x4 and x16 traffic plays\n"
           "  --physics-probe N  instead of playing, time N cars in the physics world alone\n"
           "                     (--frames steps; the report gets `physics_probe`)\n"
           "  --content DIR      folder of the content files\n"
           "  --help             show this text\n";
}

std::optional<BenchOptions> ParseBenchOptions(int argc, const char* const* argv, std::string& error) {
    BenchOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        auto number = [&](const char* what, auto& out, long long least) {
            const char* v = value(what);
            if (!v) return false;
            if (!ParseNumber(v, out) || static_cast<long long>(out) < least) {
                error = a + " needs a whole number of at least " + std::to_string(least) + ", not '" + v + "'";
                return false;
            }
            return true;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--bench") {
            // ./play passes its own switch on; nothing to do.
        } else if (a == "--seed") {
            if (!number("a seed", o.seed, 0)) return std::nullopt;
        } else if (a == "--frames") {
            if (!number("a number of frames", o.frames, 1)) return std::nullopt;
        } else if (a == "--warmup-runs") {
            if (!number("a number of runs", o.warmupRuns, 0)) return std::nullopt;
        } else if (a == "--alloc-trace") {
            if (!number("a number of allocations", o.allocationTraces, 0)) return std::nullopt;
        } else if (a == "--physics-probe") {
            if (!number("a number of cars", o.physicsProbeCars, 1)) return std::nullopt;
        } else if (a == "--no-scaling") {
            o.scaling = false;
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
    return o;
}

}  // namespace Bench
