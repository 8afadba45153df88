/*
 * Answers a link's position and bounds from the owning obstacle, or, before Init has set an owner,
 * from the link's own transform.
 */
#include "road/obstacle/ObstacleLink.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "road/obstacle/GenericObstacle.h"

namespace Levels {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<ObstacleLink>("ObstacleLink"));

glm::vec3 ObstacleLink::Position() const { return m_Owner ? m_Owner->Position() : GetTransform().Position(); }

Bounds ObstacleLink::GetBounds() const { return m_Owner ? m_Owner->GetBounds() : Bounds{Position(), {}}; }

}  // namespace Levels
