#pragma once
#include "engine/services/AnalyticsService.h"

namespace engine {

// Analytics kept in memory and sent nowhere: the game has no network
// traffic of its own. Starting it records a "session_start", as a service
// notes each session by itself; the report shows the counts.
class LocalAnalyticsService final : public IAnalyticsService {
public:
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void LogEvent(std::string_view name) override;
    const EventCounts& Events() const override { return events_; }

private:
    bool initialized_ = false;
    EventCounts events_;
};

}  // namespace engine
