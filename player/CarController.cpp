#include "player/CarController.h"

#include "core/pooling/PoolingExt.h"
#include "engine/content/TypeRegistry.h"
#include "engine/random/Random.h"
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

void CarController::Init(Levels::RoadLane* lane) {
    if (lane && m_LaneHolder) m_LaneHolder->GrabLane(lane, true);
    if (_carData) _carSpeed = engine::Random::Range(_carData->SpeedMin(), _carData->SpeedMax());
}

void CarController::Commission() {
    GetTransform().SetLocalScale({1, 1, 1});
    GetSceneObject().SetActive(true);
    if (m_LaneHolder) m_LaneHolder->DoReset();
}

void CarController::Decommission(bool bForce) {
    if (!IsCommissioned()) return;
    GetSceneObject().SetActive(false);
    if (m_LaneHolder) {
        if (bForce) m_LaneHolder->DoReset();
        else m_LaneHolder->DoUnlink();
    }
    Pooling::PoolingExt::ReturnToPool(*this);
}

Levels::RoadLane* CarController::Lane() const { return m_LaneHolder ? m_LaneHolder->Lane() : nullptr; }

}  // namespace Cars
