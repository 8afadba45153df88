/*
 * Turns a transform into a spawn box and a heading, computed afresh on each call, so they follow
 * the transform as it moves.
 */
#include "road/SpawnBounds.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Spawning {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<SpawnBounds>("SpawnBounds").Field("_transform", &SpawnBounds::_transform));
LR_REGISTER_TYPE(TypeRegistry::Component<CarSpawnBounds>("CarSpawnBounds").Base<SpawnBounds>());

void SpawnBounds::Awake() {
    if (!_transform) _transform = &GetTransform();
}

// With z position 100 and z scale 20, Min gives 90 and Max 110. Both need _transform set, by Awake
// at the latest.
glm::vec3 SpawnBounds::Min() const { return _transform->Position() - _transform->LocalScale() * 0.5f; }
glm::vec3 SpawnBounds::Max() const { return _transform->Position() + _transform->LocalScale() * 0.5f; }
glm::vec3 SpawnBounds::Direction() const { return _transform->Forward(); }

}  // namespace Spawning
