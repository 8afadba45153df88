#include "flow/Analytics.h"

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/SocialService.h"

namespace GM {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<Analytics>("Analytics"));

void Analytics::Start() {
    engine::Engine& engine = GetEngine();
    engine::ISocialService& social = engine.Social();
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        // The callback may come after this component has gone: it holds the
        // service (which lives with the engine) and the text, not the component.
        social.Init([&social, prefix = LogPrefix()] { InitCallback(social, prefix); });
    }
    engine.Analytics().Initialize();
}

void Analytics::InitCallback(engine::ISocialService& social, const std::string& logPrefix) {
    if (social.IsInitialized()) social.ActivateApp();
    else engine::Log::Info(logPrefix + "Failed to initialize the social service");
}

}  // namespace GM
