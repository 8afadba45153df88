/*
 * Registers PoolProbe as a component so that templates can name it.
 */
#include "PoolTestSupport.h"

#include "engine/content/TypeRegistry.h"

namespace PoolTests {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<PoolProbe>("PoolProbe"));

}  // namespace PoolTests
