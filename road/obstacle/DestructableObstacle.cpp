/*
 * Registers the DestructableObstacle marker by name, with no fields to fill in.
 */
#include "road/obstacle/DestructableObstacle.h"

#include "engine/content/TypeRegistry.h"

namespace Obstacle {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<DestructableObstacle>("DestructableObstacle"));

}  // namespace Obstacle
