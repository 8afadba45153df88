#include "bench/BenchOptions.h"

#include "app/OptionsReader.h"

namespace Bench {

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
    App::OptionsReader r(argc, argv, error);
    while (r.Next()) {
        bool ok = true;
        if (r.Is("--help") || r.Is("-h")) {
            o.help = true;
        } else if (r.Is("--bench")) {
            // ./play passes its own switch on; nothing to do.
        } else if (r.Is("--seed")) {
            ok = r.Number("a seed", o.seed, 0);
        } else if (r.Is("--frames")) {
            ok = r.Number("a number of frames", o.frames, 1);
        } else if (r.Is("--warmup-runs")) {
            ok = r.Number("a number of runs", o.warmupRuns, 0);
        } else if (r.Is("--alloc-trace")) {
            ok = r.Number("a number of allocations", o.allocationTraces, 0);
        } else if (r.Is("--physics-probe")) {
            ok = r.Number("a number of cars", o.physicsProbeCars, 1);
        } else if (r.Is("--no-scaling")) {
            o.scaling = false;
        } else if (r.Is("--report")) {
            ok = r.Text("a file name", o.reportFile);
        } else if (r.Is("--content")) {
            ok = r.Text("a folder", o.contentDir);
        } else {
            ok = r.Unknown();
        }
        if (!ok) return std::nullopt;
    }
    return o;
}

}  // namespace Bench
