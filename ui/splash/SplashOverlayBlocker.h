#pragma once
#include "core/update/Updatables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}

namespace UI {

// Keeps an overlay of the game scene up until the platform's own start-up
// picture has gone, then switches the overlay off and stops updating.
class SplashOverlayBlocker final : public engine::Component, public UpdateSys::IUpdatable {
public:
    engine::Ref<engine::SceneObject> _root;  // the overlay; required

    void OnSystemUpdate(float deltaTime) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace UI
