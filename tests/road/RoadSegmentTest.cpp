#include <gtest/gtest.h>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "flow/Hub.h"
#include "road/ChainCheck.h"
#include "road/GenericLink.h"
#include "road/ILinkableExtensions.h"
#include "road/Road.h"
#include "road/RoadData.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "support/TestWorld.h"

namespace {

using Levels::Road;
using Levels::RoadLane;
using Levels::RoadMarkup;

struct Thing : Levels::GenericLink {
    float CurrentSpeed() const override { return 0; }
    glm::vec3 Position() const override { return GetTransform().Position(); }
    Levels::Bounds GetBounds() const override { return Levels::Bounds(Position(), {1, 1, 1}); }
};

class RoadSegmentTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    int spawnRequests = 0;
    SignalsFramework::Subscription sub;

    void SetUp() override {
        // The handler captures the fixture, while the signal is reached without any object and can
        // outlive it. TearDown must dispose the subscription, or a later signal would call into a
        // destroyed fixture.
        sub = GM::Hub::SpawnCars.Subscribe([this](Data::CarSpawnData d) {
            ++spawnRequests;
            EXPECT_NE(d.RoadMarkup, nullptr);
            EXPECT_NE(d.SpawnBounds, nullptr);
        });
    }
    void TearDown() override { sub.Dispose(); }

    // A segment of the given road data, placed at z and set up behind prev.
    Road* Place(const char* data, float z, Road* prev) {
        auto& rd = world.engine.Assets().Load<Generator::RoadData>(data);
        auto& o = world.Scene().Instantiate(*rd.Prefab());
        // The position is set before Init so that set-up runs with the segment already in its
        // final place; lane boxes take their world position during a lane's Init.
        o.GetTransform().SetPosition({0, 0, z});
        Road* road = o.GetComponent<Road>();
        // The third index, 3, is the one the ground colour check looks up. A null prev makes the
        // segment the start of a chain.
        road->Init(prev, &rd, Generator::ColorIndexData{1, 2, 3});
        return road;
    }
    Thing* Put(RoadLane* lane, float z) {
        auto* t = world.Scene().CreateObject("thing").AddComponent<Thing>();
        // The thing is moved onto the lane's centre line before it is added, because the lane
        // orders and links its objects by z.
        t->GetTransform().SetPosition({lane->GetCenterAt({}).x, 1, z});
        lane->AddObject(t);
        return t;
    }
};

TEST_F(RoadSegmentTest, TheFirstSegmentHasNoLaneNeighboursAndStillRequestsTraffic) {
    Road* s1 = Place("road/RoadDataOpen", 0, nullptr);
    EXPECT_EQ(spawnRequests, 1);
    EXPECT_EQ(s1->Prev(), nullptr);
    for (int i = 0; i < s1->Markup()->LaneCount(); ++i) {
        EXPECT_EQ((*s1->Markup())[i]->PrevLane(), nullptr);
        EXPECT_EQ((*s1->Markup())[i]->NextLane(), nullptr);
    }
    // Colours come from the segment's colour data through shared blocks.
    glm::vec4 c;
    // The assert stops the test if the block holds no such colour, since c would then be compared
    // without having been set.
    ASSERT_TRUE(s1->GroundRenderer()->PropertyBlock().GetColor(engine::ShaderProperty::PropertyToID("_Color"), c));
    EXPECT_EQ(c, s1->GetRoadData()->GetColorData()->MaterialsGroundColorList()[3]);
}

TEST_F(RoadSegmentTest, PlacingAfterALinksMarkupsAndLanesIndexByIndex) {
    Road* s1 = Place("road/RoadDataOpen", 0, nullptr);
    Road* s2 = Place("road/RoadDataMixed", 99.9f, s1);
    EXPECT_EQ(s1->Next(), s2);
    EXPECT_EQ(s2->Prev(), s1);
    // An assert rather than an expect, as the loop below uses one index for both segments.
    ASSERT_EQ(s1->Markup()->LaneCount(), s2->Markup()->LaneCount());
    for (int i = 0; i < s2->Markup()->LaneCount(); ++i) {
        EXPECT_EQ((*s2->Markup())[i]->PrevLane(), (*s1->Markup())[i]);
        // Every segment's lanes sit at the same X, so a car keeps its lane's
        // line from one segment into the next.
        EXPECT_FLOAT_EQ((*s2->Markup())[i]->GetCenterAt({}).x, (*s1->Markup())[i]->GetCenterAt({}).x);
    }
    // An index without a lane, negative ones included, yields null, so callers can probe for a
    // side lane without checking the range first.
    EXPECT_EQ((*s1->Markup())[5], nullptr);
    EXPECT_EQ((*s1->Markup())[-1], nullptr);
    EXPECT_EQ(Levels::ChainCheck::Roads({s1, s2}), "");
}

TEST_F(RoadSegmentTest, RecyclingTheOldestSegmentHealsTheChainsAcrossTheGap) {
    Road* s1 = Place("road/RoadDataOpen", 0, nullptr);
    Road* s2 = Place("road/RoadDataOpen", 99.9f, s1);
    Road* s3 = Place("road/RoadDataOpen", 199.8f, s2);
    RoadLane* l1 = (*s1->Markup())[0];
    RoadLane* l2 = (*s2->Markup())[0];
    RoadLane* l3 = (*s3->Markup())[0];
    Thing* a = Put(l1, 50);
    Thing* b = Put(l2, 150);
    Thing* c = Put(l3, 250);
    // Put makes no link itself; a, b and c are tied across the segment borders because their lanes
    // were already chained when they were added.
    EXPECT_EQ(a->m_NextLink, b);
    EXPECT_EQ(b->m_NextLink, c);
    // The middle segment goes (a generator recycles only the oldest, but any
    // unforced return must heal): a and c become neighbours.
    s2->SetIsCommissioned(true);
    // One call has to mend all three levels: roads s1 and s3, their lanes, and the objects at z 50
    // and 250 once the one at 150 is gone.
    s2->Decommission(false);
    EXPECT_EQ(a->m_NextLink, c);
    EXPECT_EQ(c->m_PrevLink, a);
    EXPECT_EQ(s1->Next(), s3);
    EXPECT_EQ(l3->PrevLane(), l1);
    s1->SetIsCommissioned(true);
    s1->Decommission(false);
    // With the first segment gone, s3 heads the chain. Its road, lane and object links backwards
    // must all be null, not left pointing into the returned segment.
    EXPECT_EQ(s3->Prev(), nullptr);
    EXPECT_EQ(l3->PrevLane(), nullptr);
    EXPECT_EQ(c->m_PrevLink, nullptr);
}

TEST_F(RoadSegmentTest, NearestLaneAndOverlappedLanes) {
    Road* s = Place("road/RoadDataOpen", 0, nullptr);
    RoadMarkup* m = s->Markup();
    EXPECT_EQ(m->GetNearestLane({-4, 1, 50}), (*m)[0]) << "midway between two lanes: the one listed first";
    EXPECT_EQ(m->GetNearestLane({4.5f, 1, 50}), (*m)[3]);
    RoadLane* result[10];
    // The return value is the number of entries written from the front of the buffer, in lane
    // order; the last argument is the buffer's capacity.
    EXPECT_EQ(m->GetOverlappedLanesNonAlloc(Levels::Bounds({-4, 1, 50}, {1, 1, 1}), result, 10), 2);
    EXPECT_EQ(result[0], (*m)[0]);
    EXPECT_EQ(result[1], (*m)[1]);
    // The capture starts after the valid query, so the two errors counted below belong to the two
    // rejected calls: zero-sized bounds and a null buffer.
    engine::LogCapture log;
    EXPECT_EQ(m->GetOverlappedLanesNonAlloc(Levels::Bounds({0, 1, 50}, {0, 0, 0}), result, 10), 0);
    EXPECT_EQ(m->GetOverlappedLanesNonAlloc(Levels::Bounds({0, 1, 50}, {1, 1, 1}), nullptr, 0), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("invalid bounds"));
}

}  // namespace
