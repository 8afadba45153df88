#include "bench/BenchPlay.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "app/Game.h"
#include "bench/BulletBaseline.h"
#include "bench/FrameStats.h"
#include "bench/PhysicsReplay.h"
#include "core/pooling/AutoPooler.h"
#include "core/pooling/GenericPool.h"
#include "core/pooling/PoolingExt.h"
#include "core/util/ComponentLookup.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/audio/AudioDevice.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletAllocator.h"
#include "engine/physics/detail/BulletTime.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/util/AllocationTally.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "cars/TrafficCrashLog.h"
#include "road/RandomCarGenerator.h"
#include "road/RandomRoadGenerator.h"
#include "road/RoadData.h"

namespace Bench {
namespace {

constexpr size_t kAllocatingFramesKept = 32;
// How long a warm-up may take before the play is called stuck.
constexpr long long kWarmupFrameLimit = 200000;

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
// A target count of cars is laid at about this many cars per segment (four
// lanes of 100 m, a car per lane every 13 m: the traffic of x4), on as many
// segments as that takes, at least the content's; the generator serves all
// requests at once and stops placing cars at the target.
constexpr int kTargetCarsPerSegment = 30;
constexpr int kTargetPassesPerFrame = 8;

void SetCarsPerSegment(Generator::RandomRoadGenerator& roads, const std::function<void(Generator::RoadData&)>& set) {
    std::set<Generator::RoadData*> done;
    for (Generator::RoadDataList* list : roads._roadDataList) {
        if (!list) continue;
        for (Generator::RoadData* road : list->_listRoadSegment)
            if (road && done.insert(road).second) set(*road);
    }
}

// Returns the road segments laid at once.
int ScaleTraffic(App::Game& game, const Traffic& traffic) {
    auto* roads = game.GetEngine().GetScene().FindObjectOfType<Generator::RandomRoadGenerator>();
    if (!roads) throw std::runtime_error("the game scene has no road generator to raise the traffic of");
    auto* cars = game.GetEngine().GetScene().FindObjectOfType<Generator::RandomCarGenerator>();
    if (traffic.targetCars > 0) {
        if (!cars) throw std::runtime_error("the game scene has no car generator to set the traffic of");
        const int segments = std::max(roads->_initialSegmentCount,
                                      (traffic.targetCars + kTargetCarsPerSegment - 1) / kTargetCarsPerSegment);
        // A segment asks for a share of the target and some more: cars
        // behind the player are taken away before the road under them.
        const int perSegment = 2 * ((traffic.targetCars + segments - 1) / segments);
        roads->_initialSegmentCount = segments;
        SetCarsPerSegment(*roads, [&](Generator::RoadData& road) {
            road._minCarsPerSegment = perSegment;
            road._maxCarsPerSegment = perSegment;
        });
        cars->_carSpreadDistance = std::max(kNarrowestSpread, cars->_carSpreadDistance / 2);
        cars->_passesPerFrame = kTargetPassesPerFrame;
        cars->_maxCarsPresent = traffic.targetCars;
        return segments;
    }
    if (traffic.density == 1) return roads->_initialSegmentCount;
    const float density = static_cast<float>(traffic.density);
    if (cars) cars->_carSpreadDistance = std::max(kNarrowestSpread, cars->_carSpreadDistance / std::sqrt(density));
    SetCarsPerSegment(*roads, [&](Generator::RoadData& road) {
        road._minCarsPerSegment *= traffic.density;
        road._maxCarsPerSegment *= traffic.density;
    });
    return roads->_initialSegmentCount;
}

// How many objects of one pool are out at once is chance: in dense traffic a
// long warm-up still leaves a pool a few short of a peak yet to come. The
// pools of every car model and road segment kind, and every other pool seen
// to grow from one run's end to the next (the obstacles of a longer road, the
// effect played at each of the bot's many landings), are kept at their peak,
// a quarter more and two (made between runs, during the warm-up, so what
// their making grows settles before the measured frames). A pool that never
// grew after the first run (the character's) is left as the game made it.
class PoolHeadroom {
public:
    void AtRunEnd(App::Game& game) {
        engine::Scene& scene = game.GetEngine().GetScene();
        Pooling::GenericPooler* generic = Pooling::PoolingExt::GetGenericPooler();
        if (generic) {
            if (auto* cars = scene.FindObjectOfType<Generator::RandomCarGenerator>(); cars && cars->_carDataList)
                for (const Data::CarData* car : cars->_carDataList->AllCars())
                    if (car) Keep(*generic, car->Prefab());
            if (auto* roads = scene.FindObjectOfType<Generator::RandomRoadGenerator>())
                for (Generator::RoadDataList* list : roads->_roadDataList)
                    if (list)
                        for (Generator::RoadData* road : list->_listRoadSegment)
                            if (road) Keep(*generic, road->Prefab());
        }
        for (Pooling::GenericPooler* pooler :
             {generic, static_cast<Pooling::GenericPooler*>(Pooling::PoolingExt::GetAutoPooler())}) {
            if (!pooler) continue;
            templates_.clear();
            pooler->CollectTemplates(templates_);
            for (const engine::Template* tpl : templates_) {
                const int total = pooler->GetTotalObjectCount(tpl);
                const auto last = lastTotals_.find(tpl);
                if (last != lastTotals_.end() && total > last->second) grows_.insert(tpl);
                if (grows_.count(tpl)) Keep(*pooler, tpl);
                lastTotals_[tpl] = pooler->GetTotalObjectCount(tpl);
            }
        }
    }

private:
    static void Keep(Pooling::GenericPooler& pooler, const engine::Template* tpl) {
        const Pooling::GenericPool* pool = tpl ? pooler.FindPool(tpl) : nullptr;
        if (!pool) return;
        const size_t peak = pool->PeakInUse();
        const size_t want = peak + peak / 4 + 2;
        if (pool->GetTotalObjectCount() >= want) return;
        const size_t inUse = pool->InUseElements.Size();
        pooler.SustainPool(tpl, static_cast<int>(want - inUse), glm::vec3(0, -100, 0), pooler.IsAutoPooler());
    }

    std::vector<const engine::Template*> templates_;
    std::map<const engine::Template*, int> lastTotals_;
    std::set<const engine::Template*> grows_;
};

// Consecutive interleaved frames in ten blocks: each block's ratio of the
// median of its A frames to the median of its B frames gives the spread of
// the ratio over the play.
class BlockRatios {
public:
    BlockRatios(size_t frames, std::vector<double>& ratios)
        : blockFrames_(std::max<size_t>(2, frames / kBlocks)), ratios_(ratios) {
        a_.reserve(blockFrames_);
        b_.reserve(blockFrames_);
    }
    void AddA(double ms) { a_.push_back(ms); }
    void AddB(double ms) { b_.push_back(ms); }
    // After frame i (from 0): a block ends every blockFrames frames.
    void EndFrame(size_t i) {
        if ((i + 1) % blockFrames_ == 0) Close();
    }
    void Close() {
        if (!a_.empty() && !b_.empty()) {
            const double b = FrameStats::Of(b_).median;
            if (b > 0) ratios_.push_back(FrameStats::Of(a_).median / b);
        }
        a_.clear();
        b_.clear();
    }

private:
    static constexpr size_t kBlocks = 10;
    size_t blockFrames_;
    std::vector<double>& ratios_;
    std::vector<double> a_, b_;
};

}  // namespace

std::string Traffic::Label() const {
    return targetCars > 0 ? std::to_string(targetCars) + " cars" : "x" + std::to_string(density);
}

PlayResult Play(const BenchOptions& options, const Traffic& traffic, bool baseline) {
    PlayResult result;
    result.traffic = traffic;

    App::Options o;
    o.headless = true;
    o.bot = true;
    o.seed = options.seed;
    o.seedGiven = true;
    o.contentDir = options.contentDir;
    // A fresh profile every play, so every play starts alike; never the player's own.
    o.dataDir = (std::filesystem::temp_directory_path() /
                 ("laneraider-bench-" + std::to_string(getpid()) + "-" + std::to_string(traffic.density) + "-" +
                  std::to_string(traffic.targetCars)))
                    .string();
    std::filesystem::remove_all(o.dataDir);

    // Each play is a fresh game in this process: nothing cached by an earlier one may leak into it.
    Utility::MaterialBlockLookup::ResetForTests();
    Utility::ComponentLookup::ClearCache();
    {
        App::Game game(o);
        game.Load();
        result.segments = ScaleTraffic(game, traffic);
        engine::PhysicsWorld& physics = game.GetEngine().Physics();
        const int errorsBefore = engine::Log::Count(engine::LogLevel::Error);
        const int warningsBefore = engine::Log::Count(engine::LogLevel::Warning);

        // Warm: the asked-for runs played, and then on to the end of a run
        // until the last growth of a pool or call to the heap lies at least
        // as many frames back as will be measured (pools not prewarmed fill
        // as traffic first needs them, lists keep the room of their peak;
        // one quiet run is not enough, a short one never reaches the peak).
        // Every traffic warms so: a denser road only takes longer.
        PoolHeadroom headroom;
        size_t poolsBefore = Pooling::PoolingExt::TotalObjects();
        engine::AllocationTally::BeginCounting();
        long heapBefore = engine::AllocationTally::Count();
        long long lastGrowth = 0;
        while (true) {
            const int runs = game.RunsEnded();
            game.RunFrame();
            if (game.Frames() > kWarmupFrameLimit)
                throw std::runtime_error("the warm-up at " + traffic.Label() + " did not finish in " +
                                         std::to_string(kWarmupFrameLimit) + " frames (" +
                                         std::to_string(game.RunsEnded()) + " runs ended)");
            const size_t pools = Pooling::PoolingExt::TotalObjects();
            const long heap = engine::AllocationTally::Count();
            if (pools != poolsBefore || heap != heapBefore) lastGrowth = game.Frames();
            poolsBefore = pools;
            heapBefore = heap;
            if (game.RunsEnded() == runs) continue;
            headroom.AtRunEnd(game);
            if (Pooling::PoolingExt::TotalObjects() != poolsBefore) {
                lastGrowth = game.Frames();
                poolsBefore = Pooling::PoolingExt::TotalObjects();
            }
            // What the headroom's own bookkeeping allocated is not the game's.
            heapBefore = engine::AllocationTally::Count();
            if (game.RunsEnded() >= options.warmupRuns && game.Frames() - lastGrowth >= options.frames) break;
        }
        engine::AllocationTally::EndCounting();
        result.warmupFrames = game.Frames();
        result.warmupRuns = game.RunsEnded();

        const auto n = static_cast<size_t>(options.frames);
        result.frameMs.resize(n);
        result.botMs.resize(n);
        result.audioMs.resize(n);
        result.cars.resize(n);
        result.pairs.resize(n);
        result.inRun.resize(n);
        result.fixedSteps.resize(n);
        std::vector<int>& steps = result.steps;
        steps.resize(n);
        result.moves.resize(n);
        std::vector<float> stepSeconds(n);
        result.allocatingFrames.reserve(kAllocatingFramesKept);

        // The memory mix renders the frame's samples at its end: its time is
        // read inside the frame and taken out of the frame's.
        engine::AudioDevice& audio = game.GetEngine().Audio();
        audio.SetTimeMix(true);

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
            const uint64_t moves = physics.Impl().moveCount;
            const long c = engine::AllocationTally::Count();
            const long long b = engine::AllocationTally::Bytes();
            // The bot stands in for the player's finger: its time is kept
            // apart and left out of the game's.
            const double m0 = audio.MixCpuMs();
            const double t0 = ThreadCpuMs();
            game.DriveFrame();
            const double b0 = ThreadCpuMs();
            game.BotFrame();
            const double b1 = ThreadCpuMs();
            game.EngineFrame();
            const double t1 = ThreadCpuMs();
            const long dc = engine::AllocationTally::Count() - c;
            result.botMs[i] = b1 - b0;
            result.audioMs[i] = audio.MixCpuMs() - m0;
            result.frameMs[i] = (t1 - t0) - (b1 - b0) - result.audioMs[i];
            // Physics steps (none while the game is paused), for the baseline.
            steps[i] = static_cast<int>(physics.StepCount() - physicsSteps);
            result.moves[i] = static_cast<int>(physics.Impl().moveCount - moves);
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
            BlockRatios blocks(n, result.floorRatios);
            for (size_t i = 0; i < n; ++i) {
                const bool timed = (i % 2) == 1;
                const bool inRun = game.Runs() && game.Runs()->InRun();
                game.DriveFrame();
                game.BotFrame();
                engine::detail::BulletTime::enabled = timed;
                engine::detail::BulletTime::ms = 0;
                engine::detail::BulletTime::calls = 0;
                const double m0 = audio.MixCpuMs();
                const double t0 = ThreadCpuMs();
                game.EngineFrame();
                const double t1 = ThreadCpuMs() - (audio.MixCpuMs() - m0);
                engine::detail::BulletTime::enabled = false;
                const bool stillInRun = game.Runs() && game.Runs()->InRun();
                if (inRun && stillInRun) {
                    if (timed) {
                        const double ms = std::max(0.0, engine::detail::BulletTime::ms -
                                                            clockCost * static_cast<double>(engine::detail::BulletTime::calls));
                        result.floorBulletMs.push_back(ms);
                        result.floorCalls.push_back(static_cast<int>(engine::detail::BulletTime::calls));
                        blocks.AddB(ms);
                    } else {
                        result.floorFrameMs.push_back(t1 - t0);
                        blocks.AddA(t1 - t0);
                    }
                }
                blocks.EndFrame(i);
            }
            blocks.Close();
        }

        {
            // The replayed floor, interleaved as the in-frame one: frame A
            // the game's own, timed; frame B the game's, untimed, with its
            // calls into Bullet recorded, then those calls replayed into a
            // plain Bullet world brought level with the game's first
            // (untimed), the replay timed.
            PhysicsReplay replay(physics);
            BlockRatios blocks(n, result.replayRatios);
            for (size_t i = 0; i < n; ++i) {
                const bool replayed = (i % 2) == 1;
                const bool inRun = game.Runs() && game.Runs()->InRun();
                game.DriveFrame();
                game.BotFrame();
                if (replayed) {
                    replay.Mirror();
                    replay.Record(true);
                }
                const double m0 = audio.MixCpuMs();
                const double t0 = ThreadCpuMs();
                game.EngineFrame();
                const double t1 = ThreadCpuMs() - (audio.MixCpuMs() - m0);
                double replayMs = 0;
                int ops = 0;
                if (replayed) {
                    replay.Record(false);
                    const double r0 = ThreadCpuMs();
                    ops = replay.Replay();
                    replayMs = ThreadCpuMs() - r0;
                }
                const bool stillInRun = game.Runs() && game.Runs()->InRun();
                if (inRun && stillInRun) {
                    if (replayed) {
                        result.replayMs.push_back(replayMs);
                        result.replayOps.push_back(ops);
                        result.replayGamePairs.push_back(physics.Impl().BulletWorld().getPairCache()->getNumOverlappingPairs());
                        result.replayPairs.push_back(replay.Pairs());
                        result.replayGameObjects.push_back(physics.Impl().BulletWorld().getNumCollisionObjects());
                        result.replayObjects.push_back(replay.Objects());
                        blocks.AddB(replayMs);
                    } else {
                        result.replayFrameMs.push_back(t1 - t0);
                        blocks.AddA(t1 - t0);
                    }
                }
                blocks.EndFrame(i);
            }
            blocks.Close();
        }

        audio.SetTimeMix(false);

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
