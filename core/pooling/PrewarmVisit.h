#pragma once
#include <glm/glm.hpp>

#include "core/pooling/PoolData.h"

namespace engine {
class Component;
}

namespace Pooling {

// One visit of an entry by a prewarmer that spreads its work over frames:
// when the pool of the entry's template holds `target` objects (available
// plus in use) the entry is done and this returns true; otherwise it makes up
// to `perVisit` of the missing ones at `position` and returns false. An entry
// of type None throws std::out_of_range (which ends the prewarmer's routine);
// an entry that cannot make progress (no pooler, no template, nothing made) is
// logged and reported done.
bool PrewarmVisit(const PoolData& entry, int target, int perVisit, const glm::vec3& position,
                  const engine::Component& prewarmer);

}  // namespace Pooling
