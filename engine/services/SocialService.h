#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// The social-network service whose app-activation report the game uses.
// Starting it may finish later: the completion callback says when, and
// IsInitialized then tells whether it worked.
class ISocialService {
public:
    virtual ~ISocialService() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitComplete) = 0;
    // Reports that the app came to the front.
    virtual void ActivateApp() = 0;
    // How many activations this process has reported.
    virtual int64_t AppActivations() const = 0;
};

}  // namespace engine
