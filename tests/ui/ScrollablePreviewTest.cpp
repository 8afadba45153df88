// The carousel's movement on its own: a row of plain cells under a root,
// updated with chosen frame times (the real carousel's cells, triggers and
// hub wiring are played through the game in CarPreviewScenarioTest).
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/TestWorld.h"
#include "ui/preview/CellView3D.h"
#include "ui/preview/ScrollablePreview.h"

namespace {

// Three cells therefore sit at x 0, 5 and 10 and are centred at root offsets 0, -5 and -10, the
// numbers the tests below expect.
constexpr float kSpacing = 5.0f;

// Fills in what a cell must implement with as little as possible: selecting does nothing and there
// is no model, so the tests see only the row's movement.
class PlainCell final : public UI::CellView3D {
public:
    void Select() override {}
    void Deselect() override {}
    void AttachModel(const engine::Template*) override {}
    void Decommission(bool) override { GetSceneObject().SetActive(false); }

protected:
    Pooling::IGenericPoolElement* Model() const override { return nullptr; }
    void ForgetModel() override {}
};

// Cells side by side as the car carousel lays them out: cell i at x = i ×
// spacing, centred at root x = −i × spacing, the root kept between the last
// cell's offset and 0.
class PlainRow final : public UI::ScrollablePreview {
public:
    // SpawnNodes reads this, so it has to be set before the row is shown.
    int cells = 3;

protected:
    void SpawnNodes() override {
        for (int i = 0; i < cells; ++i) {
            engine::SceneObject& o = GetEngine().GetScene().CreateObject("cell", NodesRoot.Get());
            auto* cell = o.AddComponent<PlainCell>();
            cell->SetPosition({i * kSpacing, 0, 0});
            // The root offset that brings this cell to the centre, hence the opposite sign to its
            // position.
            cell->OffsetX = -i * kSpacing;
            Nodes.push_back(cell);
        }
        XRestrictionPos = 0;
        // Three cells give -10. A single cell gives 0, the same as the upper limit, so such a row
        // cannot move at all.
        XRestrictionNeg = -(cells - 1) * kSpacing;
    }
};

// Builds a shown row whose movement a test steps by hand. The root, the centre point and the cell
// count are set before Show, and Updates calls the row's update directly, so each step takes
// exactly the time the test passes in.
struct RowWorld {
    Tests::TestWorld world;
    PlainRow* row = nullptr;

    explicit RowWorld(int cells) {
        engine::Scene& scene = world.Scene();
        engine::SceneObject& stage = scene.CreateObject("stage");
        engine::SceneObject& nodes = scene.CreateObject("nodes", &stage.GetTransform());
        engine::SceneObject& center = scene.CreateObject("center", &stage.GetTransform());
        row = stage.AddComponent<PlainRow>();
        row->cells = cells;
        row->NodesRoot = &nodes.GetTransform();
        row->CenterPoint = &center.GetTransform();
        row->IgnoreTimeScale = false;  // the frame times below are the ones used
        row->Show();
    }
    // Changes x alone and keeps the root's other coordinates.
    void At(float x) {
        glm::vec3 p = row->NodesRoot->LocalPosition();
        p.x = x;
        row->NodesRoot->SetLocalPosition(p);
    }
    void Updates(int n, float dt) {
        for (int i = 0; i < n; ++i) row->OnSystemUpdate(dt);
    }
};

TEST(ScrollablePreview, SnapsToTheNearestCellOnceTheQuietDelayHasPassed) {
    // From -7.6 the last cell is 2.4 away and the middle one 2.6, so the row goes to -10. From
    // -2.5 both neighbours are 2.5 away.
    struct Case {
        float from, to;
        const char* what;
    } cases[] = {
        {-2.0f, 0.0f, "nearer the first cell"},
        {-3.0f, -5.0f, "nearer the second"},
        {-7.6f, -10.0f, "nearer the last"},
        {-2.5f, 0.0f, "half way: the earlier cell wins"},
    };
    for (const Case& c : cases) {
        RowWorld w(3);
        w.At(c.from);
        w.row->InputHeld = false;
        w.row->ResetSnappingTimer();  // 1 s
        // Three updates make 0.75 s, short of the delay; the 40 after them add 10 s, ample for the
        // snap to finish.
        w.Updates(3, 0.25f);
        EXPECT_FLOAT_EQ(w.row->RowOffset(), c.from) << c.what << ": still within the delay";
        w.Updates(40, 0.25f);
        EXPECT_FLOAT_EQ(w.row->RowOffset(), c.to) << c.what;
    }
}

TEST(ScrollablePreview, AFlickGlidesWithoutSnappingUntilItsVelocityIsDownToTheThreshold) {
    RowWorld w(40);
    // Far from both limits, 0 and -195, because hitting one would clear the velocity. The glide
    // checked here ends near -136.
    w.At(-100.0f);
    w.row->InputHeld = false;
    w.row->SnappingTimer = 0;  // the delay is over: only the speed holds snapping back
    w.row->Velocity = -30.0f;
    float x = -100.0f;
    float v = -30.0f;
    // Each update the velocity loses DragForce × dt (20 × 0.1), then moves the row.
    while (v < -12.0f) {
        v += 2.0f;
        x += v * 2.0f * 0.1f;
        w.Updates(1, 0.1f);
        ASSERT_FLOAT_EQ(w.row->Velocity, v);
        ASSERT_NEAR(w.row->RowOffset(), x, 1e-3f) << "glides without snapping at velocity " << v;
    }
    w.Updates(1, 0.1f);  // down to 10: the glide now snaps as well
    EXPECT_FLOAT_EQ(w.row->Velocity, -10.0f);
    // The subtracted term is where gliding alone would have put the row, so a difference can come
    // only from snapping.
    EXPECT_GT(std::abs(w.row->RowOffset() - (x - 10.0f * 2.0f * 0.1f)), 1e-3f) << "snapping has moved the row too";
    w.Updates(100, 0.1f);
    EXPECT_FLOAT_EQ(w.row->Velocity, 0.0f);
    const float rest = w.row->RowOffset();
    // Rounding to a whole number of spacings leaves the offset unchanged only if it is already a
    // cell's offset.
    EXPECT_FLOAT_EQ(rest, kSpacing * std::round(rest / kSpacing)) << "comes to rest on a cell";
}

TEST(ScrollablePreview, AHeldPointerSlowsTheGlideAtTheLowRate) {
    RowWorld w(40);
    w.At(-100.0f);
    w.row->Velocity = 30.0f;
    w.row->InputHeld = true;
    // Ten updates make one second, so 30 drops by 2. The five after letting go make half a second,
    // and 28 drops by 10.
    w.Updates(10, 0.1f);
    EXPECT_NEAR(w.row->Velocity, 28.0f, 1e-4f) << "2 per second while held";
    w.row->InputHeld = false;
    w.Updates(5, 0.1f);
    EXPECT_NEAR(w.row->Velocity, 18.0f, 1e-4f) << "20 per second once let go";
}

TEST(ScrollablePreview, TheRowStopsAtItsLimitsAndLosesItsVelocity) {
    struct Case {
        int cells;
        float velocity, end;
    } cases[] = {{3, 60.0f, 0.0f}, {3, -60.0f, -10.0f}, {1, 60.0f, 0.0f}, {1, -60.0f, 0.0f}};
    for (const Case& c : cases) {
        RowWorld w(c.cells);
        // With three cells the row starts in the middle, 5 units from either limit; a single cell
        // can only be at 0.
        w.At(c.cells > 1 ? -5.0f : 0.0f);
        // Held, so the drag takes just 6 off the velocity in these 3 seconds. That it ends at
        // exactly 0 is the limit's doing.
        w.row->InputHeld = true;
        w.row->Velocity = c.velocity;
        w.Updates(30, 0.1f);
        EXPECT_FLOAT_EQ(w.row->RowOffset(), c.end) << c.cells << " cells, velocity " << c.velocity;
        EXPECT_EQ(w.row->Velocity, 0.0f);
    }
}

TEST(ScrollablePreview, TransitionToClampsTheIndexAndHoldsTheRowAtThatCell) {
    // Out-of-range indices go to the nearest end: -3 to the first cell, 99 to the last. Index 1 is
    // where the row already stands, so it must stay there.
    struct Case {
        int index;
        float to;
    } cases[] = {{-3, 0.0f}, {0, 0.0f}, {1, -5.0f}, {2, -10.0f}, {99, -10.0f}};
    for (const Case& c : cases) {
        RowWorld w(3);
        w.At(-5.0f);
        w.row->TransitionTo(c.index);
        w.Updates(1, 0.1f);
        if (c.to != -5.0f) {
            // One update of 0.1 s covers 3 units, from -5 to -2 or -8, so the row travels to the
            // cell instead of jumping.
            EXPECT_FLOAT_EQ(std::abs(w.row->RowOffset() + 5.0f), 3.0f) << "30 units per second";
        }
        w.row->Velocity = 40.0f;  // ignored while heading for a cell
        w.Updates(10, 0.1f);
        EXPECT_FLOAT_EQ(w.row->RowOffset(), c.to) << "index " << c.index;
    }
}

TEST(ScrollablePreview, ForceSnapToPlacesTheRowInTheNextUpdateAndStopsIt) {
    RowWorld w(3);
    w.row->Velocity = 25.0f;
    w.row->ForceSnapTo(-10.0f);
    // The call only records the target; the row itself is moved by the next update.
    EXPECT_FLOAT_EQ(w.row->RowOffset(), 0.0f) << "not before the update";
    w.Updates(1, 0.1f);
    EXPECT_FLOAT_EQ(w.row->RowOffset(), -10.0f);
    EXPECT_EQ(w.row->Velocity, 0.0f);
    // The request is used up by that one update, so it does not pin the row afterwards.
    EXPECT_FALSE(w.row->ForceSnapping);
}

}  // namespace
