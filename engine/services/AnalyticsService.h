#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// The analytics service the game starts at launch. What it collects is its
// own business; the game only starts it.
class IAnalyticsService {
public:
    using EventCounts = std::map<std::string, int64_t, std::less<>>;
    virtual ~IAnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void LogEvent(std::string_view name) = 0;
    // The events this process has recorded, by name.
    virtual const EventCounts& Events() const = 0;
};

}  // namespace engine
