#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace Utility {

// The decimal text of integers shown in labels, made once per value so that
// labels updated every frame do not allocate. Lives for the whole program and
// only grows. Main thread only.
class StringCache {
public:
    static inline std::unordered_map<int64_t, std::string> Cache;

    // The same string object for the same value every time.
    static const std::string& GetString(int64_t value);
};

// GetString of the value widened to 64 bits.
inline const std::string& CachedString(int value) { return StringCache::GetString(value); }

}  // namespace Utility
