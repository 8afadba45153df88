#pragma once
#include "engine/services/SocialService.h"

namespace engine {

// A social service that starts at once, in the call, and counts the
// activations reported to it; it talks to no network.
class LocalSocialService final : public ISocialService {
public:
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override { ++activations_; }
    int64_t AppActivations() const override { return activations_; }

private:
    bool initialized_ = false;
    int64_t activations_ = 0;
};

}  // namespace engine
