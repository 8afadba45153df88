/*
 * Finishes starting inside Init, with the flag set before the callback runs.
 */
#include "engine/services/LocalSocialService.h"

namespace engine {

void LocalSocialService::Init(std::function<void()> onInitComplete) {
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

}  // namespace engine
