#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>

#include "engine/content/Template.h"
#include "road/GenericLink.h"
#include "road/ILinkableExtensions.h"
#include "road/RoadLane.h"
#include "support/TestWorld.h"

namespace {

using Levels::Bounds;
using Levels::GenericLink;
using Levels::RoadLane;
using Ext = Levels::ILinkableExtensions;

// Extents are half sizes: a box centred at z 5 with extent 10 covers -5 to 15.
Bounds Box(glm::vec3 center, glm::vec3 extents) {
    Bounds b;
    b.center = center;
    b.extents = extents;
    return b;
}

// A car or obstacle stand-in: a link with a position and a box.
struct Thing : GenericLink {
    bool obstacle = false;
    // The centre is an offset from the thing's position, which GetBounds adds back. A thing at z
    // 10 with half depth 2 therefore covers 8 to 12.
    Bounds box = Box({0, 0, 0}, {1, 1, 2});
    float CurrentSpeed() const override { return 0; }
    glm::vec3 Position() const override { return GetTransform().Position(); }
    Bounds GetBounds() const override { return Box(Position() + box.center, box.extents); }
    bool IsObstacle() const override { return obstacle; }
};

// Builds lanes through a real template so they get their creation call the way content does.
RoadLane* LaneFromTemplate(Tests::TestWorld& w, float z, const char* boxes) {
    // The boxes argument is pasted in as raw JSON, so it must be a complete array; "[]" gives a
    // lane without boxes.
    const std::string json = std::string(R"({"name": "Lane", "position": [0, 0, )") + std::to_string(z) +
                             R"(], "components": [{"type": "RoadLane", "fields": {"m_LaneSegments": )" + boxes + "}}]}";
    engine::Template tpl(nlohmann::json::parse(json), "lane.json", w.engine.Assets());
    // The template is a local that dies on return, while the lane lives on in the scene and the
    // caller gets a plain pointer to it.
    return tpl.Instantiate(w.Scene()).GetComponent<RoadLane>();
}

Thing* MakeThing(Tests::TestWorld& w, glm::vec3 pos, bool obstacle = false) {
    auto& o = w.Scene().CreateObject("thing");
    o.GetTransform().SetPosition(pos);
    auto* t = o.AddComponent<Thing>();
    t->obstacle = obstacle;
    return t;
}

// At lane z 0 the boxes cover -5 to 15 and 15 to 35. They share the face at z 15, which the
// free-space cases rely on.
constexpr const char* kTwoBoxes = R"([{"center": [0, 0, 5], "extents": [2, 1, 10]}, {"center": [0, 0, 25], "extents": [2, 1, 10]}])";

TEST(RoadLane, BoxesAreAuthoredRelativeToTheLaneAndPlacedAnewAtEachInit) {
    Tests::TestWorld w;
    RoadLane* lane = LaneFromTemplate(w, 300, R"([{"center": [1, 0, 5], "extents": [2, 1, 10]}])");
    lane->Init(nullptr);
    EXPECT_FLOAT_EQ(lane->m_LaneSegments[0].center.z, 305);
    // A second Init must start again from the authored centre: 300 + 5 is 305, whereas adding the
    // lane position to the placed box would give 605.
    lane->ResetLane();
    lane->Init(nullptr);
    EXPECT_FLOAT_EQ(lane->m_LaneSegments[0].center.z, 305);
    EXPECT_FLOAT_EQ(lane->GetWidthAt({}), 4);
    // The z of the query passes through unclamped, although 42 lies outside the box's 295 to 315;
    // x and y come from the box.
    EXPECT_EQ(lane->GetCenterAt({9, 9, 42}), glm::vec3(1, 0, 42));
    EXPECT_EQ(lane->GetTerminationPoint({1, 0, 300}), glm::vec3(1, 1, 315));
}

TEST(RoadLane, FreeSpaceAndOverlap) {
    Tests::TestWorld w;
    RoadLane* lane = LaneFromTemplate(w, 0, kTwoBoxes);
    lane->Init(nullptr);
    Thing* car = MakeThing(w, {0, 0, 10});  // box z 8..12
    struct Case {
        const char* what;
        Bounds box;
        bool free;
    };
    // A box has room only if one lane box holds it whole. Covering 14 to 16 fails because neither
    // box contains it, 32 to 36 runs past the end at 35, and -5 to -1 passes because touching the
    // face from inside is allowed.
    const Case before[] = {
        {"inside the first box", Box({0, 0, 0}, {1, 0.5f, 2}), true},
        {"across the border of two boxes", Box({0, 0, 15}, {1, 0.5f, 1}), false},
        {"past the lane's end", Box({0, 0, 34}, {1, 0.5f, 2}), false},
        {"on the box's face", Box({0, 0, -3}, {1, 0.5f, 2}), true},
    };
    for (const Case& c : before) EXPECT_EQ(lane->HasFreeSpace(c.box), c.free) << c.what;
    lane->AddObject(car);
    EXPECT_FALSE(lane->HasFreeSpace(Box({0, 0, 10}, {1, 0.5f, 1}))) << "on the car";
    EXPECT_FALSE(lane->HasFreeSpace(Box({0, 0, 7}, {1, 0.5f, 1}))) << "touching the car's face at z 8";
    EXPECT_TRUE(lane->HasFreeSpace(Box({0, 0, 5}, {1, 0.5f, 1})));
    EXPECT_TRUE(lane->IsOverlapped(Box({2.5f, 0, 0}, {0.5f, 1, 1}))) << "touching the side counts";
    EXPECT_FALSE(lane->IsOverlapped(Box({3.5f, 0, 0}, {0.5f, 1, 1})));
}

TEST(RoadLane, ALaneWithoutBoxesHasNoRoomAndIsInfinitelyFar) {
    Tests::TestWorld w;
    RoadLane* lane = LaneFromTemplate(w, 0, "[]");
    lane->Init(nullptr);
    // The value fits a smallest squared distance that starts at FLT_MAX and is never lowered
    // before the root is taken.
    EXPECT_FLOAT_EQ(lane->GetDistanceTo({0, 0, 0}), std::sqrt(FLT_MAX));
    EXPECT_FALSE(lane->HasFreeSpace(Box({0, 0, 0}, {1, 1, 1})));
    EXPECT_FALSE(lane->IsOverlapped(Box({0, 0, 0}, {1, 1, 1})));
}

TEST(RoadLane, EndObjectsObstaclesAheadAndAddingTwice) {
    Tests::TestWorld w;
    RoadLane* lane = LaneFromTemplate(w, 0, kTwoBoxes);
    lane->Init(nullptr);
    Thing* car = MakeThing(w, {0, 0, 10});
    Thing* carAhead = MakeThing(w, {0, 0, 20});
    Thing* level = MakeThing(w, {0, 0, 10}, true);  // same z as the car: not ahead
    Thing* ahead = MakeThing(w, {0, 0, 25}, true);
    EXPECT_TRUE(lane->AddObject(car));
    EXPECT_FALSE(lane->AddObject(car));
    lane->AddObject(carAhead);
    lane->AddObject(level);
    lane->AddObject(ahead);
    EXPECT_EQ(lane->MinZObj(), car) << "equal z keeps the earlier choice";
    EXPECT_EQ(lane->MaxZObj(), ahead);
    float d = 0;
    // The plain car at z 20 is nearer but is no obstacle, so the answer is the one at 25, with a
    // distance of 25 - 10 = 15.
    EXPECT_EQ(lane->GetObstaclesAheadOf(car, d), ahead);
    EXPECT_FLOAT_EQ(d, 15);
    EXPECT_EQ(lane->GetObstaclesAheadOf(ahead, d), nullptr);
    EXPECT_TRUE(std::isinf(d));
}

TEST(RoadLane, ClosestObjectLooksIntoNeighbourLanesWhenAlone) {
    Tests::TestWorld w;
    RoadLane* prev = LaneFromTemplate(w, -30, kTwoBoxes);
    RoadLane* lane = LaneFromTemplate(w, 0, kTwoBoxes);
    RoadLane* next = LaneFromTemplate(w, 30, kTwoBoxes);
    for (RoadLane* l : {prev, lane, next}) l->Init(nullptr);
    // The argument order is the lane itself, then next, then previous.
    Ext::Link(lane, next, prev);
    Thing* self = MakeThing(w, {0, 0, 10});
    Thing* a = MakeThing(w, {0, 0, 40});
    Thing* b = MakeThing(w, {0, 0, -5});
    lane->AddObject(self);
    next->AddObject(a);
    float d = 0;
    EXPECT_EQ(lane->GetObjectClosestTo(self, d), a);
    EXPECT_EQ(d, FLT_MAX) << "one neighbour only: the distance is not measured";
    prev->AddObject(b);
    // With candidates on both sides the distances are compared: 30 ahead against 15 behind. The
    // result is left squared, hence 15 * 15 = 225.
    EXPECT_EQ(lane->GetObjectClosestTo(self, d), b);
    EXPECT_FLOAT_EQ(d, 225);
}

TEST(RoadLane, RemovingTheLastObjectReTiesTheChainsAcrossTheEmptyLane) {
    Tests::TestWorld w;
    RoadLane* prev = LaneFromTemplate(w, -30, kTwoBoxes);
    RoadLane* lane = LaneFromTemplate(w, 0, kTwoBoxes);
    RoadLane* next = LaneFromTemplate(w, 30, kTwoBoxes);
    for (RoadLane* l : {prev, lane, next}) l->Init(nullptr);
    Thing* behind = MakeThing(w, {0, 0, -20});
    Thing* middle = MakeThing(w, {0, 0, 10});
    Thing* front = MakeThing(w, {0, 0, 40});
    prev->AddObject(behind);
    lane->AddObject(middle);
    next->AddObject(front);
    // The objects were added while the lanes were still separate, so it is this call that ties
    // each lane's end object to its neighbour's.
    Ext::Link(lane, next, prev);  // lanes chained: objects tied across the borders
    EXPECT_EQ(behind->m_NextLink, middle);
    EXPECT_EQ(middle->m_NextLink, front);
    Ext::Unlink(middle);  // the caller unlinks, then removes
    // Removal empties the lane, so the previous lane's last object and the next lane's first one
    // must be joined directly, in both directions.
    lane->RemoveObject(middle);
    EXPECT_EQ(lane->MinZObj(), nullptr);
    EXPECT_EQ(lane->MaxZObj(), nullptr);
    EXPECT_EQ(behind->m_NextLink, front);
    EXPECT_EQ(front->m_PrevLink, behind);
}

}  // namespace
