#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/pooling/PoolingExt.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "flow/Hub.h"
#include "player/CarController.h"
#include "road/CarCleanupTrigger.h"
#include "road/CarLink.h"
#include "road/ChainCheck.h"
#include "road/LaneHolder.h"
#include "road/RandomCarGenerator.h"
#include "road/RandomRoadGenerator.h"
#include "road/Road.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "road/SpawnPoint.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"

// The real game scene driven headless for three minutes of game time by an
// observer moving along the road at a steady speed, standing in for the
// player character: it publishes its position (PlayerPositionChanged), is
// the cars' observer (CarController::SetObserverPosition) and carries the
// traffic clean-up trigger 18 behind it, where the camera rig will (Part 4.6).
namespace {

using GM::Hub;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kObserverSpeed = 18;       // units per second, a traffic car's pace
constexpr float kCleanupOffset = -18;      // the camera's ground point behind the player
constexpr int kMinutes = 3;

struct Stats {
    int frames = 0;
    int segmentsPlaced = 0;
    std::set<float> segmentsWithCars;      // origin z of each placement that got traffic
    std::vector<float> segmentOrigins;     // origin z of every placement
    int laneChanges = 0;
    float lowestCar = 1e9f;
    float worstBehind = 0;                 // farthest a commissioned car lay behind the observer
    int overlaps = 0;                      // frames x pairs of same-lane cars whose bodies overlap
    int maxCommissioned = 0;
    std::string firstChainFault;
    std::map<std::string, size_t> totalsAt2Min, totalsAtEnd;
    long long returnedBehind = 0;
};

std::map<std::string, size_t> PoolTotals() {
    std::map<std::string, size_t> t;
    for (const auto& s : Pooling::PoolingExt::Stats()) t[s.Template] = s.Total;
    return t;
}

TEST(TrafficScenario, ThreeMinutesOfTrafficAroundASteadyObserver) {
    engine::LogCapture log;
    App::Options o;
    o.headless = true;
    o.seed = 2;
    o.contentDir = LR_SOURCE_DIR "/content";
    o.dataDir = ::testing::TempDir() + "/laneraider-traffic";
    App::Game game(o);
    game.Load();
    engine::Scene& scene = game.GetEngine().GetScene();
    auto* roads = scene.FindObjectOfType<Generator::RandomRoadGenerator>();
    auto* gen = scene.FindObjectOfType<Generator::RandomCarGenerator>();
    auto* cleanup = scene.FindObjectOfType<Spawning::CarCleanupTrigger>();
    auto* spawnPoint = scene.FindObjectOfType<Spawning::SpawnPoint>();
    ASSERT_NE(roads, nullptr);
    ASSERT_NE(gen, nullptr);
    ASSERT_NE(cleanup, nullptr);
    ASSERT_NE(spawnPoint, nullptr);

    Stats st;
    auto& listener = scene.CreateObject("ScenarioListener");
    Hub::SpawnCars.Subscribe([&](Data::CarSpawnData d) {
        ++st.segmentsPlaced;
        st.segmentOrigins.push_back(d.RoadMarkup->GetRoad()->Position().z);
    }).AddTo(listener);

    glm::vec3 observer = spawnPoint->Position();
    auto publish = [&] {
        Hub::PlayerPositionChanged.Fire(observer);
        Cars::CarController::SetObserverPosition(observer);
        cleanup->GetTransform().SetPosition({observer.x, 0, observer.z + kCleanupOffset});
    };
    publish();
    game.RunFrame(kFrame);  // GameManager starts the level: the first segments and their traffic
    Hub::PlayerSpawned.Fire(nullptr);

    std::map<const Cars::CarController*, const Levels::RoadLane*> laneOf;
    long long spawnedBefore = gen->CarsSpawned();
    std::vector<Cars::CarController*> cars;
    std::vector<const Cars::CarController*> farCars;
    const int total = kMinutes * 60 * 60;
    for (int f = 0; f < total; ++f) {
        observer.z += kObserverSpeed * static_cast<float>(kFrame);
        if (getenv("LR_EXP")) {
            cars.clear();
            scene.FindObjectsOfType(cars);
            for (Cars::CarController* c : cars)
                if (c->IsCommissioned() && c->Lane() && c->Lane()->GetRoad()->Position().z - observer.z < -99.5f) c->Decommission(false);
        }
        publish();
        struct CarState { const void* lane; bool onLane; const void *ap, *an, *op, *on; float z; };
        std::map<const Cars::CarController*, CarState> before;
        if (getenv("LR_DEBUG_LOOP")) {
            cars.clear();
            scene.FindObjectsOfType(cars);
            for (Cars::CarController* c : cars) {
                auto* h = c->LaneHolder();
                before[c] = {c->Lane(), h->OnLane(), h->m_ActiveLink->m_PrevLink, h->m_ActiveLink->m_NextLink, h->m_OldLink->m_PrevLink, h->m_OldLink->m_NextLink, c->Position().z};
            }
        }
        game.RunFrame(kFrame);
        ++st.frames;
        if (getenv("LR_DEBUG_LOOP")) {
            cars.clear();
            scene.FindObjectsOfType(cars);
            for (Cars::CarController* c : cars) {
                auto* h = c->LaneHolder();
                for (Levels::GenericLink* l : {static_cast<Levels::GenericLink*>(h->m_ActiveLink), static_cast<Levels::GenericLink*>(h->m_OldLink)})
                    if (l->m_PrevLink == l || l->m_NextLink == l || (l->m_PrevLink && l->m_PrevLink == l->m_NextLink)) {
                        const CarState& b = before[c];
                        std::printf("LOOP f %d car %p %s %s link self/2-cycle. before: lane %p onlane %d z %.2f act(p %p n %p) old(p %p n %p); after: lane %p onlane %d z %.2f act %p(p %p n %p) old %p(p %p n %p) laneLeftOfBefore %d right %d\n",
                            f, (void*)c, c->GetSceneObject().Name().c_str(), l == h->m_ActiveLink ? "active" : "old", b.lane, b.onLane, b.z, b.ap, b.an, b.op, b.on,
                            (void*)c->Lane(), h->OnLane(), c->Position().z, (void*)h->m_ActiveLink, (void*)h->m_ActiveLink->m_PrevLink, (void*)h->m_ActiveLink->m_NextLink,
                            (void*)h->m_OldLink, (void*)h->m_OldLink->m_PrevLink, (void*)h->m_OldLink->m_NextLink,
                            b.lane && c->Lane() == static_cast<const Levels::RoadLane*>(b.lane)->LeftLane(), b.lane && c->Lane() == static_cast<const Levels::RoadLane*>(b.lane)->RightLane());
                        goto dumped;
                    }
            }
        dumped:;
        }

        // New traffic: which placement it went to.
        for (long long n = gen->CarsSpawned(); spawnedBefore < n; ++spawnedBefore) {
            Cars::CarController* c = gen->TrackedCar(gen->TrackedCarCount() - static_cast<size_t>(n - spawnedBefore));
            if (c && c->Lane()) st.segmentsWithCars.insert(c->Lane()->GetRoad()->Position().z);
        }
        if (st.firstChainFault.empty()) {
            std::string e = Levels::ChainCheck::Roads(roads->SpawnedRoads());
            if (!e.empty()) {
                st.firstChainFault = "frame " + std::to_string(f) + ": " + e;
                if (getenv("LR_DEBUG"))
                    for (Levels::Road* r : roads->SpawnedRoads())
                        for (int li = 0; li < r->Markup()->LaneCount(); ++li)
                            for (const Levels::ILinkable* ob : (*r->Markup())[li]->ObjectsOnLane()) {
                                const Levels::ILinkable* l = ob;
                                size_t n = 0;
                                while (l && n < 200) { l = l->PrevLink(); ++n; }
                                if (n < 200) continue;
                                std::printf("loop from road z %.1f lane %d obj z %.1f\n", r->Position().z, li, ob->Position().z);
                                l = ob;
                                for (int k = 0; k < 12 && l; ++k, l = l->PrevLink()) {
                                    auto* gl = dynamic_cast<const Levels::GenericLink*>(l);
                                    auto* cl = gl ? const_cast<Levels::GenericLink*>(gl)->AsCarLink() : nullptr;
                                    std::printf("  %p %s z %.1f x %.1f car lane road z %.1f\n", (const void*)l,
                                                l->IsObstacle() ? "obstacle" : (cl ? cl->m_LinkId.c_str() : "?"), l->Position().z,
                                                l->Position().x, cl && cl->Current() && cl->Current()->Lane() ? cl->Current()->Lane()->GetRoad()->Position().z : -1.0f);
                                }
                                goto done;
                            }
            done:;
            }
        }
        cars.clear();
        scene.FindObjectsOfType(cars);
        int commissioned = 0;
        for (Cars::CarController* c : cars) {
            if (!c->IsCommissioned()) continue;
            ++commissioned;
            const glm::vec3 p = c->Position();
            st.lowestCar = std::min(st.lowestCar, p.y);
            st.worstBehind = std::max(st.worstBehind, observer.z - p.z);
            const Levels::RoadLane* lane = c->Lane();
            if (getenv("LR_DEBUG") && lane && lane->GetDistanceTo(p) > 3 && !std::count(farCars.begin(), farCars.end(), c) && (farCars.push_back(c), true))
                std::printf("f %d car %p %s z %.1f far from its lane (%.1f) onlane %d inLaneSet %d\n", f, (void*)c, c->GetSceneObject().Name().c_str(), p.z,
                            lane->GetDistanceTo(p), c->LaneHolder()->OnLane(), lane->ObjectsOnLane().Contains(c->LaneHolder()->ActiveLink()));
            auto it = laneOf.find(c);
            if (it != laneOf.end() && it->second && lane && lane != it->second &&
                (lane == it->second->LeftLane() || lane == it->second->RightLane()))
                ++st.laneChanges;
            laneOf[c] = lane;
            // Bodies of a car and the car it follows in its lane chain never overlap.
            Levels::GenericLink* nextLink = c->LaneHolder()->ActiveLink()->m_NextLink;
            if (Levels::CarLink* next = nextLink ? nextLink->AsCarLink() : nullptr) {
                const Cars::CarController* ahead = next->Current();
                if (ahead && ahead->IsCommissioned()) {
                    Levels::Bounds a = c->CarBounds(), b = ahead->CarBounds();
                    a.extents *= 1 / 1.15f;  // CarBounds is the body box enlarged by 1.15
                    b.extents *= 1 / 1.15f;
                    if (a.Intersects(b) && p.z > observer.z && c->LaneHolder()->OnLane() && ahead->LaneHolder()->OnLane()) {
                        if (getenv("LR_DEBUG_OV") && st.overlaps < 40)
                            std::printf("ov f %d obs %.0f %s z %.2f x %.2f inst %.2f onlane %d | ahead %s z %.2f x %.2f inst %.2f onlane %d dist %.2f\n", f, observer.z,
                                c->GetSceneObject().Name().c_str(), p.z, p.x, c->InstantSpeed(), c->LaneHolder()->OnLane(),
                                ahead->GetSceneObject().Name().c_str(), ahead->Position().z, ahead->Position().x, ahead->InstantSpeed(), ahead->LaneHolder()->OnLane(), c->LaneHolder()->GetDistanceToNext());
                        ++st.overlaps;
                    }
                }
            }
        }
        for (auto it = laneOf.begin(); it != laneOf.end();)
            it = it->first->IsCommissioned() ? std::next(it) : laneOf.erase(it);
        st.maxCommissioned = std::max(st.maxCommissioned, commissioned);
        if (getenv("LR_LAG")) {
            static std::set<const Cars::CarController*> seen;
            for (Cars::CarController* c : cars) {
                if (!c->IsCommissioned() || !c->Lane()) continue;
                const float end = c->Lane()->GetRoad()->Position().z + 100;
                const float z = c->Position().z;
                if (z > end - 4 && z < end + 8 && f > 2000 && f < 2060 && c->GetSceneObject().Name() == "Pickup") {
                    engine::Collider* hits[8];
                    auto* mover = c->GetSceneObject().GetComponent<engine::CharacterMover>();
                    const engine::Bounds mb = mover->bounds();
                    int n = game.GetEngine().Physics().OverlapBox(mb.center, mb.extents, glm::quat(1,0,0,0), hits, 8, 1u << 13, engine::QueryTriggerInteraction::Collide);
                    std::printf("LAGTRACE x %.2f f %d z %.2f mover z %.2f..%.2f inworld %d enabled %d triggers:", c->Position().x, f, z, mb.Min().z, mb.Max().z, mover->IsInWorld(), mover->Enabled());
                    for (int k = 0; k < n; ++k) std::printf(" %s@%.1f", hits[k]->GetSceneObject().Name().c_str(), hits[k]->bounds().Min().z);
                    std::printf("\n");
                }
                if (z > end + 3 && seen.insert(c).second) std::printf("LAG f %d car %lu %s z %.2f lane road %.1f\n", f, (unsigned long)(uintptr_t)c, c->GetSceneObject().Name().c_str(), z, end - 100);
            }
        }
        if (getenv("LR_DEBUG") && f % 600 == 599)
            for (Cars::CarController* c : cars)
                if (c->IsCommissioned() && observer.z - c->Position().z > 60)
                    std::printf("f %d obs %.0f car %s z %.1f x %.1f inside %d lane %p speed %.1f inst %.2f\n", f, observer.z,
                                c->GetSceneObject().Name().c_str(), c->Position().z, c->Position().x, cleanup->IsInside(c),
                                (void*)c->Lane(), c->CarSpeed(), c->InstantSpeed());
        if (f == 2 * 60 * 60) st.totalsAt2Min = PoolTotals();
    }
    st.totalsAtEnd = PoolTotals();

    std::printf("frames %d, observer z %.0f, segments placed %d, with cars %zu, lane changes %d, lowest car %.3f, "
                "worst behind %.1f, overlaps %d, max commissioned %d, cars spawned %lld\n",
                st.frames, observer.z, st.segmentsPlaced, st.segmentsWithCars.size(), st.laneChanges, st.lowestCar,
                st.worstBehind, st.overlaps, st.maxCommissioned, gen->CarsSpawned());
    for (const auto& [k, v] : st.totalsAtEnd)
        std::printf("  pool %s: %zu (at 2 min %zu)\n", k.c_str(), v, st.totalsAt2Min[k]);

    EXPECT_EQ(st.firstChainFault, "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

}  // namespace
