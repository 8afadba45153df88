#pragma once
#include <vector>

#include "core/update/Updatables.h"
#include "engine/scene/Object.h"
#include "ui/preview/Preview.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace UI {

class CellView3D;

// A horizontal row of 3D cells hanging under one root: a drag gives the row
// a velocity, it glides and slows down, and once it is slow and left alone
// for a moment it snaps so that the cell nearest the centre point stands
// there. It moves on the engine's frame time when IgnoreTimeScale is set, so
// it keeps moving under the paused menu. Which cell counts as centred is not
// decided here but by the detection triggers at the centre (the cells'
// colliders entering them); the row only moves.
//
// The row moves along its parent's x axis (the root's local x), so a stage
// turned to face the camera scrolls across the screen.
class ScrollablePreview : public Preview, public UpdateSys::IUpdatable {
public:
    engine::Template* NodePrefab = nullptr;      // the cell template, taken from its pool
    engine::Ref<engine::Transform> CenterPoint;  // where a cell counts as centred
    engine::Ref<engine::Transform> NodesRoot;    // parent of the cells; its local x scrolls the row
    // Snapping
    bool Snap = true;
    float SnappingDelay = 1.0f;      // quiet seconds after the last drag or touch
    float SnapAtAbsVelocity = 10.0f; // snapping waits until |Velocity| is at most this
    float SnappingSpeed = 12.0f;     // units per second towards the snapped place
    // Movement
    bool IgnoreTimeScale = true;
    float DistanceBetweenNodes = 4.0f;
    float MoveSpeed = 2.0f;
    float DeltaMultiplier = 0.5f;    // share of a drag delta added to the velocity
    float DragForce = 20.0f;         // velocity decay per second, pointer up
    float InputDragForce = 2.0f;     // velocity decay per second, pointer held
    float SpecificTransitionSpeed = 30.0f;
    // Limits of the root's local x, set again whenever cells are spawned.
    float XRestrictionPos = 6.5f;
    float XRestrictionNeg = -6.5f;

    // Working state.
    float Velocity = 0.0f;
    float SnappingTimer = 0.0f;
    float ForceSnapToOffset = 0.0f;
    bool ForceSnapping = false;
    std::vector<CellView3D*> Nodes;
    bool MoveToSpecificNode = false;
    float SpecificNodeOffset = 0.0f;
    bool InputHeld = true;

    void Show() override;
    void Hide() override;
    void DiscardNodes();
    void MovePreview(float delta);
    void ResetSnappingTimer() { SnappingTimer = SnappingDelay; }
    // Heads for the cell at `index` (clamped to the row) at the transition speed.
    void TransitionTo(int index);
    // Puts the row at `xOffset` in the next update, without gliding.
    void ForceSnapTo(float xOffset);
    // The root's local x now.
    float RowOffset() const;

    void OnSystemUpdate(float deltaTime) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void SpawnNodes() = 0;

private:
    void SetRowOffset(float x);
    void SnapToNearest(float dt);
};

}  // namespace UI
