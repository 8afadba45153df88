/*
 * Updates are subscribed on enable and dropped on disable, so the platform is polled only while
 * this component is enabled and the overlay has not been dismissed yet.
 */
#include "ui/splash/SplashOverlayBlocker.h"

#include "core/update/UpdateSystem.h"
#include "engine/content/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SplashOverlayBlocker>("SplashOverlayBlocker")
                     .Field("_root", &SplashOverlayBlocker::_root));

void SplashOverlayBlocker::OnEnable() { UpdateSys::UpdateSystem::StartUpdate(this); }
void SplashOverlayBlocker::OnDisable() { UpdateSys::UpdateSystem::StopUpdate(this); }

void SplashOverlayBlocker::OnSystemUpdate(float) {
    if (!engine::Application::IsSplashFinished()) return;
    if (engine::SceneObject* root = _root.Get()) root->SetActive(false);
    // Reached even with no root set, so polling ends either way; enabling the component again
    // restarts it.
    UpdateSys::UpdateSystem::StopUpdate(this);
}

}  // namespace UI
