/*
 * Makes each text on first request; returned references survive later insertions because
 * unordered_map does not move its elements.
 */
#include "core/util/StringCache.h"

namespace Utility {

const std::string& StringCache::GetString(int64_t value) {
    auto it = Cache.find(value);
    if (it == Cache.end()) it = Cache.emplace(value, std::to_string(value)).first;
    return it->second;
}

}  // namespace Utility
