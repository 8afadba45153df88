#pragma once
#include <glm/glm.hpp>

#include "core/pooling/GenericPoolElement.h"
#include "road/ILinkable.h"

namespace Data {
class CarData;
}
namespace Levels {
class LaneHolder;
class RoadLane;
}  // namespace Levels

namespace Cars {

// The component on every car: traffic, the player's car and the preview
// model. This part holds what the road world reads of a car: its cruise and
// instant speed, its box and its lane holder.
class CarController : public Pooling::GenericPoolElement {
public:
    Data::CarData* _carData = nullptr;
    float _carSpeed = 0;  // cruise speed

    Data::CarData* CarData() const { return _carData; }
    float CarSpeed() const { return _carSpeed; }
    void SetCarSpeed(float s) { _carSpeed = s; }
    // Length of the move applied in the last step; 0 when the car did not move.
    float InstantSpeed() const { return m_InstantSpeed; }
    glm::vec3 Position() const;
    // The car body's box, centred on the car's current position plus its offset.
    Levels::Bounds CarBounds() const;
    Levels::LaneHolder* LaneHolder() const { return m_LaneHolder; }
    Levels::RoadLane* Lane() const;

    // Puts a car taken from its pool into service, on the lane when given
    // (grabbed by force) or on no lane (the player's first car).
    void Init(Levels::RoadLane* lane);
    void Commission() override;
    void Decommission(bool bForce) override;

    // The box the car body occupies, relative to the car's position.
    void SetLocalBounds(const glm::vec3& size, const glm::vec3& offset) {
        m_CarBounds.extents = size * 0.5f;
        m_CarBoundsOffset = offset;
    }
    void SetInstantSpeed(float s) { m_InstantSpeed = s; }

protected:
    void Awake() override;

    Levels::Bounds m_CarBounds;
    glm::vec3 m_CarBoundsOffset{0.0f};
    float m_InstantSpeed = 0;
    Levels::LaneHolder* m_LaneHolder = nullptr;
};

}  // namespace Cars
