#include "engine/render/Renderer.h"

#include "engine/content/TypeRegistry.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<MeshRenderer>("MeshRenderer"));

}  // namespace engine
