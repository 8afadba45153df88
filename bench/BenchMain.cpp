// lr_bench: plays the real game headless with the bot at a fixed seed and
// reports the simulation's time per frame, its heap allocations in steady
// state, peak memory, pool totals, how time grows with traffic, and the cost
// of the same physics scene stepped by Bullet alone. `./play --bench` runs it.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/BenchOptions.h"
#include "bench/BenchPlay.h"
#include "bench/FrameStats.h"
#include "bench/TrafficProbe.h"
#include "engine/content/ContentError.h"

#ifndef LR_DEFAULT_CONTENT
// This is used when the options name no content directory. A build can define the macro itself to
// point elsewhere; this fallback is relative, so it resolves against the working directory.
#define LR_DEFAULT_CONTENT "content"
#endif

namespace Bench {
// The declaration is repeated here by hand, so its signature has to stay equal to the definition.
// A false result makes the summary say that allocations were not counted, so that a zero isn't
// read as a measurement.
bool CountsAllocations();  // MallocInterposer.cpp
}

namespace {

// The value is the highest resident size the process has reached so far and it never falls again,
// so the moment of the call decides which plays it covers.
double PeakRssMb() {
    // Zeroing the struct makes a failed getrusage read as 0 MB, since the call's result is not
    // looked at.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// An empty vector gives 0 rather than a division by zero. Summing in double keeps large counts
// from overflowing an int and keeps the fraction of the mean.
double Mean(const std::vector<int>& v) {
    double s = 0;
    for (int x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// Rounds to the nearest multiple of unit: 0.123456 with the default unit is 1234.56 units, becomes
// 1235 and comes back as 0.1235. A unit of 0.1 leaves one decimal. This keeps the report's numbers
// short.
double Round(double v, double unit = 1e-4) { return std::round(v / unit) * unit; }

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    // Both vectors are read up to x.size(), so y must be at least as long. With x = 10, 20, 30 and
    // y = 1, 2, 3 the sums are 60, 6, 1400 and 140, and the slope is (420 - 360) / (4200 - 3600) =
    // 0.1. Fewer than two points have no slope and give 0.
    const double n = static_cast<double>(x.size());
    if (x.size() < 2) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // This is n squared times the variance of x, so it is zero when all x are equal. The test
    // below then returns 0 instead of dividing by it.
    const double d = n * sxx - sx * sx;
    return d > 0 ? (n * sxy - sx * sy) / d : 0;
}

// An empty file name means that no report was asked for and counts as success. False is returned
// only when writing failed, and both callers turn that into exit code 2.
bool WriteReport(const nlohmann::json& report, const std::string& file) {
    if (file.empty()) return true;
    std::ofstream out(file);
    out << report.dump(2) << "\n";
    // A stream that failed to open ignores the output above and stays failed, so this one check
    // after writing also covers a path that could not be opened.
    if (!out) {
        std::cerr << "lr_bench: cannot write the report to '" << file << "'\n";
        return false;
    }
    std::printf("  report written to %s\n", file.c_str());
    return true;
}

int RunPhysicsProbe(const Bench::BenchOptions& options) {
    // The frame count is a long long while the probe takes an int, so it is capped before the
    // cast: 5,000,000 requested frames become 1,000,000. The console line prints the capped
    // number.
    const auto frames = static_cast<int>(std::min<long long>(options.frames, 1'000'000));
    std::printf("Lane Raider physics probe: %d cars in the physics world alone, %d steps of 0.02 s\n",
                options.physicsProbeCars, frames);
    const Bench::TrafficProbeResult r = Bench::RunTrafficProbe(options.physicsProbeCars, frames);
    std::printf("\n  %d cars, %d colliders: moves %.3f ms, step %.3f ms per frame\n", r.cars, r.colliders, r.moveMs,
                r.stepMs);
    nlohmann::json report;
    // The probe's report holds this one object and none of the sections main writes, so a reader
    // has to tell the two kinds of report apart by their keys.
    report["physics_probe"] = {{"cars", r.cars},
                               {"colliders", r.colliders},
                               {"frames", r.frames},
                               {"move_ms", Round(r.moveMs)},
                               {"step_ms", Round(r.stepMs)}};
    return WriteReport(report, options.reportFile) ? 0 : 2;
}

// The mean is left out here; the details section carries it for the frame time alone, as
// frame_ms_mean.
nlohmann::json StatsJson(const Bench::FrameStats& s) {
    return {{"median", Round(s.median)}, {"p99", Round(s.p99)}, {"max", Round(s.max)}};
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = Bench::ParseBenchOptions(argc, argv, error);
    // Options that don't parse end with code 2 and the usage on stderr, whereas a request for help
    // prints the same text to stdout and succeeds.
    if (!parsed) {
        std::cerr << "lr_bench: " << error << "\n" << Bench::BenchUsageText();
        return 2;
    }
    Bench::BenchOptions options = *parsed;
    if (options.help) {
        std::cout << Bench::BenchUsageText();
        return 0;
    }
    // The probe is chosen before the content directory is filled in because it needs only the car
    // count, the frame count and the report file. Its exit code becomes the program's.
    if (options.physicsProbeCars > 0) return RunPhysicsProbe(options);
    if (options.contentDir.empty()) options.contentDir = LR_DEFAULT_CONTENT;

    try {
        // The standard lets this return 0 when the number is unknown. It is only printed and
        // reported, and nothing is scheduled by it.
        const unsigned cores = std::thread::hardware_concurrency();
        std::printf("Lane Raider benchmark: seed %llu, at least %d warm-up runs, %lld measured frames of 1/60 s, %u cores\n",
                    static_cast<unsigned long long>(options.seed), options.warmupRuns, options.frames, cores);
        // This play with the default traffic supplies the headline figures. The plays with other
        // traffic further down feed only the scaling rows and the cost per car.
        const Bench::PlayResult base = Bench::Play(options, Bench::Traffic{}, true);
        // It has to be read before the scaling plays start: the peak never falls, so a later
        // reading would include their memory as well. The reading at the end of the details does
        // include it.
        const double rssPeak = PeakRssMb();
        std::vector<Bench::PlayResult> scaled;
        // The base play is the first row of the traffic table, so the table has one row even when
        // scaling is switched off.
        scaled.push_back(base);
        if (options.scaling)
            for (const Bench::Traffic& traffic : options.scalingTraffic) scaled.push_back(Bench::Play(options, traffic, false));

        const Bench::FrameStats frame = Bench::FrameStats::Of(base.frameMs);
        const Bench::FrameStats bot = Bench::FrameStats::Of(base.botMs);
        const Bench::FrameStats audioMix = Bench::FrameStats::Of(base.audioMs);
        std::vector<double> withMix(base.frameMs.size());
        // The two times are added frame by frame before taking statistics, because medians don't
        // add up. Frames of 1, 2 and 9 ms with mixes of 5, 1 and 1 ms give sums of 6, 3 and 10
        // with median 6, while the separate medians add up to only 3. audioMs must have an entry
        // for each frame.
        for (size_t i = 0; i < withMix.size(); ++i) withMix[i] = base.frameMs[i] + base.audioMs[i];
        const Bench::FrameStats frameWithMix = Bench::FrameStats::Of(withMix);
        const Bench::FrameStats floorFrame = Bench::FrameStats::Of(base.floorFrameMs);
        const Bench::FrameStats floorBullet = Bench::FrameStats::Of(base.floorBulletMs);
        const Bench::FrameStats floorRatio = Bench::FrameStats::Of(base.floorRatios);
        // The minimum comes from the raw ratios. With no blocks measured it stays 0, since
        // min_element would return the end iterator, which must not be dereferenced.
        double floorRatioMin = 0;
        if (!base.floorRatios.empty()) floorRatioMin = *std::min_element(base.floorRatios.begin(), base.floorRatios.end());
        const Bench::FrameStats replayFrame = Bench::FrameStats::Of(base.replayFrameMs);
        const Bench::FrameStats replay = Bench::FrameStats::Of(base.replayMs);
        const Bench::FrameStats replayRatio = Bench::FrameStats::Of(base.replayRatios);
        double replayRatioMin = 0;
        if (!base.replayRatios.empty())
            replayRatioMin = *std::min_element(base.replayRatios.begin(), base.replayRatios.end());
        const Bench::FrameStats bullet = Bench::FrameStats::Of(base.baselineMs);
        // All measured frames are the divisor here, those between runs included, so these averages
        // are not comparable with figures taken over frames of runs alone.
        const double frames = static_cast<double>(base.frameMs.size());
        const double allocationsPerFrame = static_cast<double>(base.allocations) / frames;
        const double bytesPerFrame = static_cast<double>(base.allocatedBytes) / frames;
        const double poolRequestsPerFrame = static_cast<double>(base.physicsPoolRequests) / frames;
        // Hitches are judged against the frames of runs: the paused menus
        // and results between runs cost next to nothing and pull the median
        // of all frames down. Frames that ran more than one fixed step are
        // counted apart: that is what a catch-up after a change of the fixed
        // step (slow motion) looks like.
        std::vector<double> runMs;
        // The per-frame vectors of a play (frameMs, inRun, fixedSteps, cars and others) are
        // parallel: one index means the same frame in each of them, and the loops below rely on
        // that.
        for (size_t i = 0; i < base.frameMs.size(); ++i)
            if (base.inRun[i]) runMs.push_back(base.frameMs[i]);
        const Bench::FrameStats runStats = Bench::FrameStats::Of(runMs);
        long hitches = 0, catchUpHitches = 0;
        std::vector<double> catchUpMs;
        for (size_t i = 0; i < base.frameMs.size(); ++i) {
            if (!base.inRun[i]) continue;
            // Each catch-up frame is collected here whether or not it was slow, while
            // catchUpHitches below counts only those that also pass the threshold. The two numbers
            // therefore differ.
            if (base.fixedSteps[i] > 1) catchUpMs.push_back(base.frameMs[i]);
            // The comparison is strict. With a median of 0.5 ms a frame of 1.6 ms is a hitch and
            // one of exactly 1.5 ms is not.
            if (base.frameMs[i] > 3 * runStats.median) {
                ++hitches;
                if (base.fixedSteps[i] > 1) ++catchUpHitches;
            }
        }
        const Bench::FrameStats catchUp = Bench::FrameStats::Of(catchUpMs);

        // Time against traffic compares frames of runs only: the menus and
        // results between runs hold no traffic worth the name.
        nlohmann::json scaling = nlohmann::json::array();
        // Both arrays get one entry per play in the same order. The table printed at the end reads
        // them with a single index, so an entry skipped in one must be skipped in the other.
        nlohmann::json scalingDetails = nlohmann::json::array();
        // These three grow together, one element per play that has a target count, and are matched
        // by index when the cost per car is worked out.
        std::vector<double> targetCars, targetMs, targetUsPerCar;
        for (const auto& s : scaled) {
            std::vector<double> ms;
            std::vector<int> cars, pairs;
            double moves = 0, steps = 0;
            for (size_t i = 0; i < s.frameMs.size(); ++i)
                if (s.inRun[i]) {
                    ms.push_back(s.frameMs[i]);
                    cars.push_back(s.cars[i]);
                    pairs.push_back(s.pairs[i]);
                    // Moves and steps are summed separately and divided once, which gives the mean
                    // per step and not a mean of per-frame ratios. A frame with 40 moves in 2
                    // steps and one with neither give 20; the idle frame doesn't pull it down.
                    moves += s.moves[i];
                    steps += s.steps[i];
                }
            const Bench::FrameStats st = Bench::FrameStats::Of(ms);
            // Unlike the times and car counts of the row, the heap and pool figures are spread
            // over all frames of the play. The 1.0 for a play without frames keeps those divisions
            // finite.
            const double n = s.frameMs.empty() ? 1.0 : static_cast<double>(s.frameMs.size());
            const double carsMean = Mean(cars);
            // The factor of 1000 turns milliseconds into microseconds: a median of 0.6 ms with 50
            // cars on average is 12 us per car. Without cars the cost is given as 0.
            const double usPerCar = carsMean > 0 ? 1000 * st.median / carsMean : 0;
            if (s.traffic.targetCars > 0) {
                // The cars actually present on average are kept, not the requested target, so the
                // fit below rests on the load that was measured.
                targetCars.push_back(carsMean);
                targetMs.push_back(st.median);
                targetUsPerCar.push_back(usPerCar);
            }
            // The ratios in a row are medians of the ratios taken block by block, so dividing the
            // row's median times by each other need not give the same number.
            scaling.push_back({{"traffic", s.traffic.Label()},
                               {"density", s.traffic.density},
                               {"target_cars", s.traffic.targetCars},
                               {"cars", Round(carsMean, 0.1)},
                               {"cars_moved_per_step", Round(steps > 0 ? moves / steps : 0, 0.1)},
                               {"frame_ms_median", Round(st.median)},
                               {"us_per_car", Round(usPerCar, 0.01)},
                               {"heap_calls_per_frame", Round(static_cast<double>(s.allocations) / n)},
                               {"physics_pool_requests_per_frame", Round(static_cast<double>(s.physicsPoolRequests) / n, 0.01)},
                               {"bot_ms_median", Round(Bench::FrameStats::Of(s.botMs).median)},
                               {"audio_mix_ms_median", Round(Bench::FrameStats::Of(s.audioMs).median)},
                               {"bullet_in_frame_ms_median", Round(Bench::FrameStats::Of(s.floorBulletMs).median)},
                               {"bullet_in_frame_ratio", Round(Bench::FrameStats::Of(s.floorRatios).median, 0.01)},
                               {"replay_floor_ms_median", Round(Bench::FrameStats::Of(s.replayMs).median)},
                               {"replay_floor_ratio", Round(Bench::FrameStats::Of(s.replayRatios).median, 0.01)}});
            scalingDetails.push_back({{"traffic", s.traffic.Label()}, {"frames_in_runs", ms.size()}, {"p99", Round(st.p99)},
                                      {"segments", s.segments},
                                      {"all_frames_median", Round(Bench::FrameStats::Of(s.frameMs).median)},
                                      {"overlapping_pairs", Round(Mean(pairs), 0.1)},
                                      {"warmup_runs", s.warmupRuns},
                                      {"warmup_frames", s.warmupFrames},
                                      {"frames_with_allocations", s.framesWithAllocations}});
        }
        // Cost per car over the target counts: the slope of the frame's
        // median against the cars present, and how far the cost per car of
        // each count strays from their median.
        nlohmann::json perCar = nullptr;
        // Without target counts perCar stays a JSON null, which the report shows as null and the
        // printing code tests for. The guard also ensures that minmax_element has elements to
        // point at.
        if (!targetCars.empty()) {
            const double mid = Bench::FrameStats::Of(targetUsPerCar).median;
            const auto [lo, hi] = std::minmax_element(targetUsPerCar.begin(), targetUsPerCar.end());
            // The slope is fitted in ms per car and scaled to us. The spread is relative: costs of
            // 10, 12 and 15 us have a median of 12 and a spread of (15 - 10) / 12, about 0.42.
            perCar = {{"slope_us_per_car", Round(1000 * Slope(targetCars, targetMs), 0.01)},
                      {"us_per_car_median", Round(mid, 0.01)},
                      {"us_per_car_min", Round(*lo, 0.01)},
                      {"us_per_car_max", Round(*hi, 0.01)},
                      {"spread", mid > 0 ? Round((*hi - *lo) / mid, 0.01) : 0.0}};
            // The marginal cost: what each step up in cars adds to the frame,
            // per car added. A fixed cost per frame pulls us_per_car down as
            // the cars grow; the marginal cost leaves it out, so it stays
            // flat while every car costs the same.
            std::vector<size_t> byCars(targetCars.size());
            // An index is sorted instead of the values, so that targetCars and targetMs keep their
            // pairing. Sorting is needed because the order of the plays comes from the options and
            // need not rise with the cars measured.
            for (size_t k = 0; k < byCars.size(); ++k) byCars[k] = k;
            std::sort(byCars.begin(), byCars.end(), [&](size_t a, size_t b) { return targetCars[a] < targetCars[b]; });
            nlohmann::json marginal = nlohmann::json::array();
            std::vector<double> marginalUs;
            for (size_t k = 1; k < byCars.size(); ++k) {
                const size_t a = byCars[k - 1], b = byCars[k];
                const double dc = targetCars[b] - targetCars[a];
                // After sorting the difference can't be negative, but two plays may average the
                // same number of cars. That pair is skipped, as it would divide by zero.
                if (dc <= 0) continue;
                // Take 0.2 ms of fixed cost and 10 us per car: 50 cars need 0.7 ms and 100 cars
                // 1.2 ms. The cost per car falls from 14 to 12 us, while this line gives 1000 *
                // 0.5 / 50 = 10. Noise can make it negative when the play with more cars ran
                // faster.
                const double us = 1000 * (targetMs[b] - targetMs[a]) / dc;
                marginalUs.push_back(us);
                marginal.push_back({{"from_cars", Round(targetCars[a], 0.1)},
                                    {"to_cars", Round(targetCars[b], 0.1)},
                                    {"us_per_car", Round(us, 0.01)}});
            }
            // The list is stored even when it is empty, but its median and spread only when there
            // was at least one step. Readers have to check for those keys.
            perCar["marginal"] = marginal;
            if (!marginalUs.empty()) {
                const double m = Bench::FrameStats::Of(marginalUs).median;
                const auto [mlo, mhi] = std::minmax_element(marginalUs.begin(), marginalUs.end());
                perCar["marginal_us_per_car_median"] = Round(m, 0.01);
                perCar["marginal_spread"] = m > 0 ? Round((*mhi - *mlo) / m, 0.01) : 0.0;
            }
        }

        nlohmann::json report;
        report["seed"] = options.seed;
        report["measured_frames"] = options.frames;
        report["warmup_runs"] = options.warmupRuns;
        // The values are copied into the JSON here, so scaling and perCar must be complete by now.
        // allocations_per_frame and heap_calls_per_frame carry the same number under two keys. A
        // ratio whose Bullet baseline is zero is written as 0.0.
        report["perf"] = {
            {"frame_ms", StatsJson(frame)},
            {"hitches", hitches},
            {"allocations_per_frame", Round(allocationsPerFrame)},
            {"heap_calls_per_frame", Round(allocationsPerFrame)},
            {"physics_pool_requests_per_frame", Round(poolRequestsPerFrame, 0.01)},
            {"bot_ms", StatsJson(bot)},
            {"audio_mix_ms", StatsJson(audioMix)},
            {"frame_with_audio_mix_ms", StatsJson(frameWithMix)},
            {"catch_up_frames", catchUpMs.size()},
            {"bytes_per_frame", Round(bytesPerFrame)},
            {"rss_peak_mb", Round(rssPeak, 0.1)},
            {"bullet_baseline_ms", {{"median", Round(bullet.median)}}},
            {"bullet_baseline_ratio", bullet.median > 0 ? Round(frame.median / bullet.median, 0.01) : 0.0},
            {"bullet_in_frame_ms", {{"median", Round(floorBullet.median)}, {"p99", Round(floorBullet.p99)}}},
            {"replay_floor_ms", {{"median", Round(replay.median)}, {"p99", Round(replay.p99)}}},
            {"replay_floor_ratio", {{"median", Round(replayRatio.median, 0.01)},
                                    {"min", Round(replayRatioMin, 0.01)},
                                    {"max", Round(replayRatio.max, 0.01)},
                                    {"blocks", base.replayRatios.size()}}},
            {"bullet_in_frame_ratio", {{"median", Round(floorRatio.median, 0.01)},
                                       {"min", Round(floorRatioMin, 0.01)},
                                       {"max", Round(floorRatio.max, 0.01)},
                                       {"blocks", base.floorRatios.size()}}},
            {"scaling", scaling},
            {"cost_per_car", perCar},
            {"cores", cores},
        };
        std::vector<size_t> order(base.frameMs.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // The cap keeps the middle iterator of the partial sort inside the range when fewer than
        // ten frames were measured.
        const size_t slowCount = std::min<size_t>(10, order.size());
        // Only the first slowCount places are put in order, slowest first, and the rest are left
        // unordered. Sorting indices keeps each frame's number, which is needed to look up its
        // other values.
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(slowCount), order.end(),
                          [&](size_t a, size_t b) { return base.frameMs[a] > base.frameMs[b]; });
        nlohmann::json slowest = nlohmann::json::array();
        for (size_t k = 0; k < slowCount; ++k) {
            const size_t i = order[k];
            // The cast makes the JSON value true or false whatever element type inRun stores its
            // flags in.
            slowest.push_back({{"frame", i}, {"ms", Round(base.frameMs[i])}, {"in_run", static_cast<bool>(base.inRun[i])},
                               {"fixed_steps", base.fixedSteps[i]}, {"cars", base.cars[i]}});
        }
        nlohmann::json allocating = nlohmann::json::array();
        for (const auto& f : base.allocatingFrames)
            allocating.push_back({{"frame", f.frame}, {"count", f.count}, {"bytes", f.bytes}, {"in_run", f.inRun}});
        long long poolTotal = 0, poolInUse = 0;
        for (const auto& p : base.pools) {
            // Each pool entry must have numeric total and in_use members. A value of another type
            // makes get throw, which ends the program through the general handler with code 1.
            poolTotal += p["total"].get<long long>();
            poolInUse += p["in_use"].get<long long>();
        }
        // allocations_counted tells a reader whether the zero counts beside it were measured.
        // Several medians here, such as those of the untimed and the game frames, are the other
        // side of the ratios in perf and let a reader judge them.
        report["details"] = {
            {"allocations_counted", Bench::CountsAllocations()},
            {"allocations", base.allocations},
            {"allocated_bytes", base.allocatedBytes},
            {"frames_with_allocations", base.framesWithAllocations},
            {"allocating_frames", allocating},
            {"frame_ms_in_runs", StatsJson(runStats)},
            {"frames_in_runs", runMs.size()},
            {"run_frames_over_3x_their_median", hitches},
            {"of_which_slow_motion_catch_up", catchUpHitches},
            {"catch_up_frame_ms", StatsJson(catchUp)},
            {"frame_ms_mean", Round(frame.mean)},
            {"slowest_frames", slowest},
            {"warmup_frames", base.warmupFrames},
            {"warmup_runs_played", base.warmupRuns},
            {"runs_ended", base.runsEnded},
            {"traffic_crashes", base.trafficCrashes},
            {"measured_seconds", Round(base.seconds, 0.01)},
            {"errors", base.errors},
            {"warnings", base.warnings},
            {"cars_mean", Round(Mean(base.cars), 0.1)},
            {"bullet_in_frame", {{"untimed_frames", base.floorFrameMs.size()}, {"timed_frames", base.floorBulletMs.size()},
                                 {"untimed_frame_ms_median", Round(floorFrame.median)},
                                 {"calls_per_frame", Round(Mean(base.floorCalls), 0.1)},
                                 {"clock_read_us", Round(base.floorClockCostUs, 0.001)}}},
            {"replay_floor", {{"game_frames", base.replayFrameMs.size()}, {"replayed_frames", base.replayMs.size()},
                              {"game_frame_ms_median", Round(replayFrame.median)},
                              {"calls_per_frame", Round(Mean(base.replayOps), 0.1)},
                              {"game_pairs", Round(Mean(base.replayGamePairs), 0.1)},
                              {"replay_pairs", Round(Mean(base.replayPairs), 0.1)},
                              {"game_objects", Round(Mean(base.replayGameObjects), 0.1)},
                              {"replay_objects", Round(Mean(base.replayObjects), 0.1)}}},
            {"bullet_baseline", {{"capsules", base.baselineCapsules}, {"triggers", base.baselineTriggers},
                                 {"bodies", base.baselineBodies}, {"colliders", base.baselineColliders},
                                 {"p99", Round(bullet.p99)}, {"max", Round(bullet.max)}}},
            {"pool_totals", {{"total", poolTotal}, {"in_use", poolInUse}}},
            {"pools", base.pools},
            {"rss_peak_mb_all_plays", Round(PeakRssMb(), 0.1)},
            {"scaling", scalingDetails},
        };

        // The lines up to the traffic table print the unrounded statistics, so their last digits
        // don't depend on the rounding done for the report.
        std::printf("\n  frame CPU ms        median %.4f   p99 %.4f   max %.4f   (all measured frames)\n", frame.median,
                    frame.p99, frame.max);
        std::printf("  frames of runs      median %.4f   p99 %.4f   (%ld of %zu > 3x median, %ld of them slow-motion catch-up)\n",
                    runStats.median, runStats.p99, hitches, runMs.size(), catchUpHitches);
        std::printf("  catch-up frames     %zu of the frames of runs ran more than one fixed step (median %.4f ms)\n",
                    catchUpMs.size(), catchUp.median);
        std::printf("  bot CPU ms          median %.4f   p99 %.4f   (left out of the frame times)\n", bot.median, bot.p99);
        std::printf("  audio mix CPU ms    median %.4f   p99 %.4f   (the memory mix, timed in the frame and left out of the\n"
                    "                      frame times and ratios: a device mixes on its own thread; frame with it median %.4f)\n",
                    audioMix.median, audioMix.p99, frameWithMix.median);
        std::printf("  Bullet pool         %.2f requests/frame served from our free lists\n", poolRequestsPerFrame);
        if (Bench::CountsAllocations())
            std::printf("  allocations/frame   %.4f  (%.1f bytes/frame; %ld of %zu frames allocated)\n",
                        allocationsPerFrame, bytesPerFrame, base.framesWithAllocations, base.frameMs.size());
        else
            std::printf("  allocations/frame   not counted in a sanitizer build\n");
        std::printf("  peak RSS            %.1f MB\n", rssPeak);
        std::printf("  pools               %lld objects, %lld in use\n", poolTotal, poolInUse);
        std::printf("  Bullet alone        median %.4f ms (%d capsules, %d triggers, %d bodies, %d colliders); ours/Bullet %.2f\n",
                    bullet.median, base.baselineCapsules, base.baselineTriggers, base.baselineBodies,
                    base.baselineColliders, bullet.median > 0 ? frame.median / bullet.median : 0.0);
        std::printf("  Bullet in frame     median %.4f ms of Bullet's own calls in the game's frames; ours/Bullet %.2f (%.2f to %.2f over %zu blocks, A/B interleaved)\n",
                    floorBullet.median, floorRatio.median, floorRatioMin, floorRatio.max, base.floorRatios.size());
        std::printf("  replayed floor      median %.4f ms replaying the frame's calls into a plain Bullet world (%.1f calls); ours/replay %.2f (%.2f to %.2f over %zu blocks, A/B interleaved)\n",
                    replay.median, Mean(base.replayOps), replayRatio.median, replayRatioMin, replayRatio.max,
                    base.replayRatios.size());
        std::printf("  traffic     cars  moved/step  frame ms median  us/car  (pairs)   heap calls/frame  pool requests/frame  ours/Bullet in frame  ours/replay\n");
        // The rows are read back from the JSON and so show its rounded values. The label's
        // temporary string lives until the printf call has finished, which keeps its c_str pointer
        // valid.
        for (size_t k = 0; k < scaling.size(); ++k)
            std::printf("  %-9s %6.1f  %6.1f      %.4f         %6.2f  (%5.1f)   %.4f            %6.2f               %.2f                  %.2f\n",
                        scaling[k]["traffic"].get<std::string>().c_str(), scaling[k]["cars"].get<double>(),
                        scaling[k]["cars_moved_per_step"].get<double>(), scaling[k]["frame_ms_median"].get<double>(),
                        scaling[k]["us_per_car"].get<double>(), scalingDetails[k]["overlapping_pairs"].get<double>(),
                        scaling[k]["heap_calls_per_frame"].get<double>(),
                        scaling[k]["physics_pool_requests_per_frame"].get<double>(),
                        scaling[k]["bullet_in_frame_ratio"].get<double>(), scaling[k]["replay_floor_ratio"].get<double>());
        if (!perCar.is_null())
            std::printf("  cost per car        slope %.2f us/car over the target counts; %.2f to %.2f us/car (spread %.0f %% of the median)\n",
                        perCar["slope_us_per_car"].get<double>(), perCar["us_per_car_min"].get<double>(),
                        perCar["us_per_car_max"].get<double>(), 100 * perCar["spread"].get<double>());
        // A single target count gives a slope of 0 and no step between counts, so marginal_spread
        // is absent. Reading it without this test would insert a null and then throw on conversion
        // to double.
        if (!perCar.is_null() && perCar.contains("marginal_spread")) {
            std::printf("  marginal cost       ");
            for (const auto& m : perCar["marginal"])
                std::printf("%.0f->%.0f %.2f  ", m["from_cars"].get<double>(), m["to_cars"].get<double>(),
                            m["us_per_car"].get<double>());
            // The stored spread is already rounded to two decimals and the limit is inclusive, so
            // a computed 0.204 is read as 0.2 and still reported as flat.
            const double spread = perCar["marginal_spread"].get<double>();
            std::printf("us/car added (spread %.0f %% of the median: %s)\n", 100 * spread,
                        spread <= 0.2 ? "flat within 20 %" : "not flat within 20 %");
        }
        // Logged errors are shown and stored in the details, but they don't change the exit code.
        if (base.errors > 0) std::printf("  errors logged: %d\n", base.errors);

        // Writing comes last, so the whole summary is already on the console when the file can't
        // be written.
        if (!WriteReport(report, options.reportFile)) return 2;
    } catch (const engine::ContentError& e) {
        // Handlers are tried in order, so this one stays ahead of the general one to give bad
        // content the code 2, shared with bad options and an unwritable report. Other exceptions
        // end with 1.
        std::cerr << "lr_bench: bad content: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "lr_bench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
