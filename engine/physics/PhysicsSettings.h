#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Asset.h"
#include "engine/scene/Component.h"

namespace engine {

// Two layers that do not collide (content struct "LayerPair": {"a": 8, "b": 10}).
struct LayerPair {
    int a = 0;
    int b = 0;
};

// Content asset "PhysicsSettings": the world's layer names (index = layer,
// "" for unnamed; at most 32), the pairs of layers that do not collide (all
// others do), gravity, and whether queries and detection report triggers by
// default, for 3D and for 2D.
class PhysicsSettings : public Asset {
public:
    std::vector<std::string> layerNames;
    std::vector<LayerPair> ignoredLayerPairs;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    bool queriesHitTriggers2D = true;
};

// Component "PhysicsSetup": applies its settings asset to the current
// engine's physics world when created (before any collider of the scene is
// enabled, as all components of a loaded file get their at-creation call
// first). Field "settings": "@path/to/PhysicsSettings".
class PhysicsSetup final : public Component {
public:
    PhysicsSettings* settings = nullptr;

protected:
    void Awake() override;
};

}  // namespace engine
