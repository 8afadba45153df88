/*
 * Moves the row by the local x of its root. Outside calls mostly leave requests (velocity, a
 * target, a forced offset), which OnSystemUpdate carries out while the component is enabled. A
 * forced offset goes first, then a chosen cell, then free gliding with limits and snapping. Show
 * refills the row and Hide empties it.
 */
#include "ui/preview/ScrollablePreview.h"

#include <algorithm>
#include <cmath>

#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "ui/preview/CellView3D.h"

namespace UI {

namespace {

float MoveTowards(float from, float to, float maxStep) {
    // Landing exactly on the target avoids overshoot: from 0 to 1 in steps of 0.4 gives 0.4, 0.8,
    // 1.
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

// Room for a catalogue's worth of cells, so a re-show does not grow the list.
constexpr size_t kCellRoom = 32;

}  // namespace

void ScrollablePreview::Awake() {
    Nodes.reserve(kCellRoom);
    Hide();
    Init();
}

void ScrollablePreview::OnEnable() { UpdateSys::UpdateSystem::StartUpdate(this); }

void ScrollablePreview::OnDisable() { UpdateSys::UpdateSystem::StopUpdate(this); }

void ScrollablePreview::Show() {
    Preview::Show();
    // Old cells go back before new ones are spawned, so a repeated Show does not stack a second
    // row.
    DiscardNodes();
    SpawnNodes();
}

void ScrollablePreview::Hide() {
    Preview::Hide();
    DiscardNodes();
}

void ScrollablePreview::DiscardNodes() {
    for (CellView3D* cell : Nodes) cell->Decommission(false);
    // The cells are pooled and may be reused, so no pointer to them may stay here.
    Nodes.clear();
}

void ScrollablePreview::MovePreview(float delta) {
    SnappingTimer = SnappingDelay;
    Velocity += DeltaMultiplier * delta;
}

void ScrollablePreview::TransitionTo(int index) {
    if (Nodes.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(Nodes.size()) - 1);
    MoveToSpecificNode = true;
    SpecificNodeOffset = Nodes[static_cast<size_t>(index)]->OffsetX;
}

void ScrollablePreview::ForceSnapTo(float xOffset) {
    ForceSnapping = true;
    ForceSnapToOffset = xOffset;
}

float ScrollablePreview::RowOffset() const {
    const engine::Transform* root = NodesRoot.Get();
    return root ? root->LocalPosition().x : 0.0f;
}

void ScrollablePreview::SetRowOffset(float x) {
    engine::Transform* root = NodesRoot.Get();
    if (!root) return;
    glm::vec3 p = root->LocalPosition();
    p.x = x;
    root->SetLocalPosition(p);
}

void ScrollablePreview::OnSystemUpdate(float dt) {
    if (!NodesRoot) return;
    // Applied as given, without the limits; zeroing the velocity keeps the next update from
    // carrying the row off again.
    if (ForceSnapping) {
        SetRowOffset(ForceSnapToOffset);
        ForceSnapping = false;
        Velocity = 0.0f;
        return;
    }
    // The update loop hands 0 under the paused menu; the row still moves.
    if (IgnoreTimeScale) dt = GetEngine().GetClock().DeltaTime();
    if (MoveToSpecificNode) {
        // Held there until a drag clears the flag.
        SetRowOffset(MoveTowards(RowOffset(), SpecificNodeOffset, SpecificTransitionSpeed * dt));
        return;
    }
    const float decay = InputHeld ? InputDragForce : DragForce;
    // With the defaults and the pointer up, a velocity of 10 dies in half a second, after about 5
    // units.
    Velocity = MoveTowards(Velocity, 0.0f, decay * dt);
    float x = RowOffset() + Velocity * MoveSpeed * dt;
    if (x < XRestrictionNeg || x > XRestrictionPos) {
        x = std::clamp(x, XRestrictionNeg, XRestrictionPos);
        // Stops the glide at a limit, so no leftover speed keeps pushing against it.
        Velocity = 0.0f;
    }
    SetRowOffset(x);
    if (Snap) {
        SnappingTimer -= dt;
        if (SnappingTimer <= 0.0f) SnapToNearest(dt);
    }
}

void ScrollablePreview::SnapToNearest(float dt) {
    const engine::Transform* center = CenterPoint.Get();
    // The empty check also guarantees that nearest is set after the loop.
    if (Nodes.empty() || !center || std::abs(Velocity) > SnapAtAbsVelocity) return;
    const glm::vec3 c = center->Position();
    const CellView3D* nearest = nullptr;
    float best = 0.0f;
    for (const CellView3D* cell : Nodes) {
        const glm::vec3 d = cell->Position() - c;
        const float sq = glm::dot(d, d);
        if (!nearest || sq < best) {  // the earlier cell wins a tie
            nearest = cell;
            best = sq;
        }
    }
    SetRowOffset(MoveTowards(RowOffset(), nearest->OffsetX, SnappingSpeed * dt));
}

}  // namespace UI
