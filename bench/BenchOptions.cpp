/*
 * Turns the benchmark's command line into a BenchOptions value and supplies the help text and
 * default scaling plays. ParseBenchOptions starts from the struct's defaults, lets each switch
 * overwrite its own field, and gives up at the first one that fails. The value of --traffic takes
 * a second step through ParseTrafficList, which replaces the default plays.
 */
#include "bench/BenchOptions.h"

#include "app/OptionsReader.h"

#include <algorithm>

namespace Bench {

std::vector<Traffic> DefaultScalingTraffic() {
    // Each pair is density, then target cars: {4, 0} plays x4, {1, 25} plays 25 cars. The help
    // text spells this list out by hand, so change both together.
    return {{4, 0}, {16, 0}, {1, 25}, {1, 50}, {1, 100}, {1, 200}, {1, 400}};
}

namespace {

// "x4,x16,100": densities with an x, target car counts without.
bool ParseTrafficList(const std::string& text, std::vector<Traffic>& out) {
    // Dropping the defaults first means the last --traffic given wins. After a failure the list
    // may be half filled.
    out.clear();
    size_t start = 0;
    // With <= an empty last item is still seen: "x4," has size 3, start becomes 3, and the empty
    // item is refused.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, end - start);
        const bool density = !item.empty() && item[0] == 'x';
        if (density) item.erase(0, 1);
        // Digits alone rule out signs and spaces, and six of them at most (999999) keep std::stoi
        // within int.
        if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || item.size() > 6) return false;
        const int n = std::stoi(item);
        if (n < 1) return false;
        out.push_back(density ? Traffic{n, 0} : Traffic{1, n});
        start = end + 1;
    }
    return !out.empty();
}

}  // namespace

std::string BenchUsageText() {
    return "usage: ./play --bench [options]   (or lr_bench [options])\n"
           "  --seed S           seed of the random source (default 1)\n"
           "  --report FILE      write the JSON report to FILE\n"
           "  --frames N         measured frames per density (default 6000)\n"
           "  --warmup-runs N    whole runs played before measuring (default 3)\n"
           "  --alloc-trace N    print the stacks of the first N allocations after the warm-up\n"
           "  --no-scaling       skip the scaling plays\n"
           "  --traffic LIST     the scaling plays, densities (x4) and car counts (100), comma-separated\n"
           "                     (default x4,x16,25,50,100,200,400)\n"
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
            // Parsing goes on after this, so a bad option later still fails the whole call.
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
        } else if (r.Is("--traffic")) {
            std::string list;
            ok = r.Text("a list of traffic", list);
            if (ok && !ParseTrafficList(list, o.scalingTraffic)) {
                error = "--traffic wants densities (x4) and car counts (100) separated by commas, not '" + list + "'";
                ok = false;
            }
        } else if (r.Is("--no-scaling")) {
            // The list itself stays as it is, so the order of --no-scaling and --traffic doesn't
            // matter.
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
