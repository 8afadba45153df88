#include "bench/BenchPlay.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "app/Game.h"
#include "bench/BulletBaseline.h"
#include "bench/FrameStats.h"
#include "core/pooling/PoolingExt.h"
#include "core/util/ComponentLookup.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletAllocator.h"
#include "engine/physics/detail/BulletTime.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/util/AllocationTally.h"
#include "cars/CarController.h"
#include "cars/TrafficCrashLog.h"
#include "road/RandomCarGenerator.h"
#include "road/RandomRoadGenerator.h"
#include "road/RoadData.h"

namespace Bench {
namespace {

constexpr size_t kAllocatingFramesKept = 32;
// How long a warm-up may take before the play is called stuck.
constexpr long long kWarmupFrameLimit = 200000;
constexpr long long kScaledWarmupFrames = 3600;

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Cars in the world: each has one capsule mover.
int LiveCars(engine::PhysicsWorld& physics) {
    const btCollisionObjectArray& objects = physics.Impl().BulletWorld().getCollisionObjectArray();
    int cars = 0;
    for (int i = 0; i < objects.size(); ++i) {
        const engine::detail::WorldObject* w = engine::detail::WorldImpl::Owner(objects[i]);
        if (w && w->kind == engine::detail::EntryKind::Mover) ++cars;
    }
    return cars;
}

// Multiplies the cars per segment of every road kind the road generator
// lays; for the benchmark only, after the content has loaded. More cars
// need room: the free radius a new car keeps around it narrows with the
// square root of the density (so a segment can hold that many times the
// cars), down to about a car's half length.
constexpr float kNarrowestSpread = 4.0f;

void ScaleTraffic(App::Game& game, int density) {
    if (density == 1) return;
    if (auto* cars = game.GetEngine().GetScene().FindObjectOfType<Generator::RandomCarGenerator>())
        cars->_carSpreadDistance =
            std::max(kNarrowestSpread, cars->_carSpreadDistance / std::sqrt(static_cast<float>(density)));
    auto* roads = game.GetEngine().GetScene().FindObjectOfType<Generator::RandomRoadGenerator>();
    if (!roads) throw std::runtime_error("the game scene has no road generator to raise the traffic of");
    std::set<Generator::RoadData*> scaled;
    for (Generator::RoadDataList* list : roads->_roadDataList) {
        if (!list) continue;
        for (Generator::RoadData* road : list->_listRoadSegment) {
            if (!road || !scaled.insert(road).second) continue;
            road->_minCarsPerSegment *= density;
            road->_maxCarsPerSegment *= density;
        }
    }
}

}  // namespace

PlayResult Play(const BenchOptions& options, int density, bool fullWarmup, bool baseline) {
    PlayResult result;
    result.density = density;

    App::Options o;
    o.headless = true;
    o.bot = true;
    o.seed = options.seed;
    o.seedGiven = true;
    o.contentDir = options.contentDir;
    // A fresh profile every play, so every play starts alike; never the player's own.
    o.dataDir = (std::filesystem::temp_directory_path() /
                 ("laneraider-bench-" + std::to_string(getpid()) + "-x" + std::to_string(density)))
                    .string();
    std::filesystem::remove_all(o.dataDir);

    // Each play is a fresh game in this process: nothing cached by an earlier one may leak into it.
    Utility::MaterialBlockLookup::ResetForTests();
    Utility::ComponentLookup::ClearCache();
    {
        App::Game game(o);
        game.Load();
        ScaleTraffic(game, density);
        engine::PhysicsWorld& physics = game.GetEngine().Physics();
        const int errorsBefore = engine::Log::Count(engine::LogLevel::Error);
        const int warningsBefore = engine::Log::Count(engine::LogLevel::Warning);

        // Warm: the asked-for runs played, and then a whole run that made no
        // pool grow (pools not prewarmed fill as traffic first needs them).
        // The denser plays measure time only and warm for at most a minute
        // of play: in jammed traffic a run may not end for long.
        size_t poolsBefore = Pooling::PoolingExt::TotalObjects();
        while (true) {
            const int runs = game.RunsEnded();
            game.RunFrame();
            if (!fullWarmup && game.Frames() >= kScaledWarmupFrames) break;
            if (game.Frames() > kWarmupFrameLimit)
                throw std::runtime_error("the warm-up at x" + std::to_string(density) + " traffic did not finish in " +
                                         std::to_string(kWarmupFrameLimit) + " frames (" +
                                         std::to_string(game.RunsEnded()) + " runs ended)");
            if (game.RunsEnded() == runs) continue;
            const size_t pools = Pooling::PoolingExt::TotalObjects();
            const bool grew = pools != poolsBefore;
            poolsBefore = pools;
            if (game.RunsEnded() >= options.warmupRuns && (!grew || !fullWarmup)) break;
        }
        result.warmupFrames = game.Frames();
        result.warmupRuns = game.RunsEnded();

        const auto n = static_cast<size_t>(options.frames);
        result.frameMs.resize(n);
        result.botMs.resize(n);
        result.cars.resize(n);
        result.pairs.resize(n);
        result.inRun.resize(n);
        result.fixedSteps.resize(n);
        std::vector<int>& steps = result.steps;
        steps.resize(n);
        std::vector<float> stepSeconds(n);
        result.allocatingFrames.reserve(kAllocatingFramesKept);

        engine::AllocationTally::PrepareTracing();
        if (options.allocationTraces > 0) engine::AllocationTally::SetTraceBudget(options.allocationTraces);
        engine::AllocationTally::BeginCounting();
        const auto poolRequests0 = static_cast<long long>(engine::detail::BulletAllocator::Requests());
        const long count0 = engine::AllocationTally::Count();
        const int64_t crashes0 = Cars::TrafficCrashLog::Count();
        const double seconds0 = game.GetEngine().GetClock().Time();
        const long long bytes0 = engine::AllocationTally::Bytes();
        for (size_t i = 0; i < n; ++i) {
            const uint64_t physicsSteps = physics.StepCount();
            const long c = engine::AllocationTally::Count();
            const long long b = engine::AllocationTally::Bytes();
            // The bot stands in for the player's finger: its time is kept
            // apart and left out of the game's.
            const double t0 = ThreadCpuMs();
            game.DriveFrame();
            const double b0 = ThreadCpuMs();
            game.BotFrame();
            const double b1 = ThreadCpuMs();
            game.EngineFrame();
            const double t1 = ThreadCpuMs();
            const long dc = engine::AllocationTally::Count() - c;
            result.botMs[i] = b1 - b0;
            result.frameMs[i] = (t1 - t0) - (b1 - b0);
            // Physics steps (none while the game is paused), for the baseline.
            steps[i] = static_cast<int>(physics.StepCount() - physicsSteps);
            result.fixedSteps[i] = game.GetEngine().Loop().FixedStepsLastFrame();
            stepSeconds[i] = game.GetEngine().GetClock().FixedDeltaTime();
            result.cars[i] = LiveCars(physics);
            result.pairs[i] = physics.Impl().BulletWorld().getPairCache()->getNumOverlappingPairs();
            result.inRun[i] = game.Runs() && game.Runs()->InRun();
            if (dc > 0) {
                ++result.framesWithAllocations;
                if (result.allocatingFrames.size() < kAllocatingFramesKept)
                    result.allocatingFrames.push_back({static_cast<long long>(i), dc,
                                                       engine::AllocationTally::Bytes() - b,
                                                       game.Runs() && game.Runs()->InRun()});
            }
        }
        result.allocations = engine::AllocationTally::Count() - count0;
        result.allocatedBytes = engine::AllocationTally::Bytes() - bytes0;
        result.physicsPoolRequests =
            static_cast<long long>(engine::detail::BulletAllocator::Requests()) - poolRequests0;
        engine::AllocationTally::EndCounting();
        engine::AllocationTally::SetTraceBudget(0);

        result.runsEnded = game.RunsEnded();
        result.trafficCrashes = Cars::TrafficCrashLog::Count() - crashes0;
        result.seconds = game.GetEngine().GetClock().Time() - seconds0;
        result.errors = engine::Log::Count(engine::LogLevel::Error) - errorsBefore;
        result.warnings = engine::Log::Count(engine::LogLevel::Warning) - warningsBefore;
        result.pools = Pooling::PoolingExt::StatsJson();

        {
            // The floor, interleaved: frame A untimed, frame B with every
            // call into Bullet timed (reading the clock around each call
            // would slow A down), so load hits both alike. Blocks of
            // consecutive frames give the spread of the ratio.
            // What one timed block adds by itself (two clock reads) is
            // measured here and taken off each block's time.
            double clockCost = 0;
            {
                constexpr int kProbes = 20000;
                const double c0 = engine::detail::BulletTime::NowMs();
                double sink = 0;
                for (int k = 0; k < kProbes; ++k) sink += engine::detail::BulletTime::NowMs();
                clockCost = (engine::detail::BulletTime::NowMs() - c0) / kProbes;
                result.floorClockCostUs = clockCost * 1e3 + (sink < 0 ? 1 : 0);
            }
            constexpr size_t kBlocks = 10;
            const size_t blockFrames = std::max<size_t>(2, n / kBlocks);
            std::vector<double> blockA, blockB;
            blockA.reserve(blockFrames);
            blockB.reserve(blockFrames);
            auto closeBlock = [&] {
                if (!blockA.empty() && !blockB.empty()) {
                    const double b = FrameStats::Of(blockB).median;
                    if (b > 0) result.floorRatios.push_back(FrameStats::Of(blockA).median / b);
                }
                blockA.clear();
                blockB.clear();
            };
            for (size_t i = 0; i < n; ++i) {
                const bool timed = (i % 2) == 1;
                const bool inRun = game.Runs() && game.Runs()->InRun();
                game.DriveFrame();
                game.BotFrame();
                engine::detail::BulletTime::enabled = timed;
                engine::detail::BulletTime::ms = 0;
                engine::detail::BulletTime::calls = 0;
                const double t0 = ThreadCpuMs();
                game.EngineFrame();
                const double t1 = ThreadCpuMs();
                engine::detail::BulletTime::enabled = false;
                const bool stillInRun = game.Runs() && game.Runs()->InRun();
                if (inRun && stillInRun) {
                    if (timed) {
                        const double ms = std::max(0.0, engine::detail::BulletTime::ms -
                                                            clockCost * static_cast<double>(engine::detail::BulletTime::calls));
                        result.floorBulletMs.push_back(ms);
                        result.floorCalls.push_back(static_cast<int>(engine::detail::BulletTime::calls));
                        blockB.push_back(ms);
                    } else {
                        result.floorFrameMs.push_back(t1 - t0);
                        blockA.push_back(t1 - t0);
                    }
                }
                if ((i + 1) % blockFrames == 0) closeBlock();
            }
            closeBlock();
        }

        if (baseline) {
            // Stop in a run with about as much traffic as the measured frames
            // had, and step that scene with Bullet alone for the same frames.
            std::vector<int> sorted = result.cars;
            std::sort(sorted.begin(), sorted.end());
            const int typical = sorted.empty() ? 0 : sorted[sorted.size() / 2];
            for (int extra = 0; extra < 20000; ++extra) {
                if (game.Runs() && game.Runs()->InRun() && LiveCars(physics) >= typical) break;
                game.RunFrame();
            }
            BulletBaseline bullet(physics);
            result.baselineCapsules = bullet.Capsules();
            result.baselineTriggers = bullet.Triggers();
            result.baselineBodies = bullet.Bodies();
            result.baselineColliders = bullet.Colliders();
            result.baselineMs.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const double t0 = ThreadCpuMs();
                bullet.Frame(steps[i], stepSeconds[i]);
                result.baselineMs[i] = ThreadCpuMs() - t0;
            }
        }
    }
    std::filesystem::remove_all(o.dataDir);
    return result;
}

}  // namespace Bench
