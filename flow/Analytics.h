#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class ISocialService;
}

namespace GM {

// Starts the two outside services when its scene starts: the social service
// first (an app activation when it is already up, else it is started and
// the activation follows once it says it is up), then analytics. A social
// service that fails to start is logged and otherwise ignored.
class Analytics final : public engine::Component {
public:
    // What the social service's start calls back: an activation when it is
    // up, else one line in the log.
    static void InitCallback(engine::ISocialService& social, const std::string& logPrefix);

protected:
    void Start() override;
};

}  // namespace GM
