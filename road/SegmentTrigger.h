#pragma once
#include <cstdint>

#include "engine/scene/Component.h"

namespace Levels {

class Road;

// The trigger on each road segment (a trigger collider covering the
// segment): a car leaving it is handed over to the next segment's lanes.
class SegmentTrigger final : public engine::Component {
public:
    Road* m_Road = nullptr;   // the segment it belongs to; found among the parents when not set
    uint32_t m_Mask = 0;      // layers it reacts to (the cars' layer)

    // m_Mask contains the layer (taken modulo 32).
    bool IsRightLayer(int layer) const;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void Awake() override;

private:
    engine::Collider* m_Collider = nullptr;  // the trigger, on this object
};

}  // namespace Levels
