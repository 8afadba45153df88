/*
 * Counts events by name in a map; each Initialize call adds one session_start.
 */
#include "engine/services/LocalAnalyticsService.h"

namespace engine {

void LocalAnalyticsService::Initialize() {
    initialized_ = true;
    LogEvent("session_start");
}

void LocalAnalyticsService::LogEvent(std::string_view name) {
    auto it = events_.find(name);
    // A new name enters at 0 and leaves as 1.
    if (it == events_.end()) it = events_.emplace(std::string(name), 0).first;
    ++it->second;
}

}  // namespace engine
