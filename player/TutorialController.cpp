#include "player/TutorialController.h"

#include "engine/content/TypeRegistry.h"
#include "flow/Hub.h"
#include "road/obstacle/GenericObstacle.h"

namespace PlayerControl {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<TutorialController>("TutorialController")
                     .Field("m_Destructables", &TutorialController::m_Destructables));

void TutorialController::Awake() {
    GM::Hub::PlayerSpawned.Subscribe([this](Player*) {
        for (Obstacle::DestructibleObstacle* o : m_Destructables)
            if (o) o->Show();
    }).AddTo(*this);
}

}  // namespace PlayerControl
