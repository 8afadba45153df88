/*
 * Registers the IndestructableObstacle marker by name, with no fields to fill in.
 */
#include "road/obstacle/IndestructableObstacle.h"

#include "engine/content/TypeRegistry.h"

namespace Obstacle {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<IndestructableObstacle>("IndestructableObstacle"));

}  // namespace Obstacle
