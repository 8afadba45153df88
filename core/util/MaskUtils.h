#pragma once
#include <cstdint>

#include "core/util/Masks.h"
#include "engine/scene/Component.h"

namespace Utility {

// One in the game scene, created before anything reads the masks.
class MaskUtils final : public engine::Component {
public:
    uint32_t _carMask = 0;
    uint32_t _carPlusObstacle = 0;
    uint32_t _groundMask = 0;

protected:
    void Awake() override;
};

}  // namespace Utility
