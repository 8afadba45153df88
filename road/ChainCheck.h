#pragma once
#include <string>
#include <vector>

namespace Levels {

class Road;
class ILinkable;

// Debug checks of the lane chains: every next pointer is matched by the
// reverse previous pointer, following next links never loops, markups and
// lanes of consecutive segments are linked index by index. Each returns an
// empty string when all holds, else a description of the first fault.
struct ChainCheck {
    static std::string Chain(const ILinkable* any, size_t limit = 100000);
    static std::string Roads(const std::vector<Road*>& roads);
};

}  // namespace Levels
