#include "player/CarController.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "player/CarData.h"
#include "road/LaneHolder.h"

namespace Cars {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarController>("CarController")
                     .Field("_carData", &CarController::_carData));

void CarController::Awake() { m_LaneHolder = GetSceneObject().GetComponent<Levels::LaneHolder>(); }

glm::vec3 CarController::Position() const { return GetTransform().Position(); }

Levels::Bounds CarController::CarBounds() const {
    Levels::Bounds b = m_CarBounds;
    b.center = Position() + m_CarBoundsOffset;
    return b;
}

Levels::RoadLane* CarController::Lane() const { return m_LaneHolder ? m_LaneHolder->Lane() : nullptr; }

}  // namespace Cars
