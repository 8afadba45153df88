#pragma once
#include "engine/scene/Component.h"

namespace engine {

// The ears of the scene: positional sources are heard relative to the most
// recently enabled listener's transform.
class AudioListener final : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
