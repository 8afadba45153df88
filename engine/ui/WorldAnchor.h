#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiKinds.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiDraw.h"

namespace engine {

class Camera;
class RectTransform;
class Transform;

// Keeps a UI object over a point in the 3D world, as the scene's camera sees
// it (a label over a car, a marker at the landing spot). The rectangle is
// placed by its pivot at the point, in the canvas's own units (so the object
// sits directly under the canvas or under a rectangle covering it), and kept
// inside the canvas's edges less a margin: a widget whose point leaves the
// view waits at the edge nearest to it, and one whose point is behind the
// camera at the edge of the side it lies on.
class WorldAnchor final : public Component {
public:
    WorldAnchor() { AddKinds(UiKind::kWorldAnchor); }

    Ref<Transform> target;          // none: the fixed world point below
    glm::vec3 worldPoint{0.0f};     // the point, or the offset from the target
    float margin = 20;              // canvas units kept from the edges
    bool keepOnScreen = true;

    // Whether the point was inside the view at the last layout.
    bool OnScreen() const { return onScreen_; }

    // Moves the rectangle over the point (the canvas calls it in its layout
    // pass, with the canvas's size in units and the screen's aspect).
    void Place(RectTransform& rect, const Camera& camera, glm::vec2 canvasSize);

private:
    bool onScreen_ = false;
};

}  // namespace engine
