/*
 * Puts the camera, pause and car options on the debug panel's registry and carries out what they
 * do. OnStartup builds the container and registers closures over it; sliders go through the
 * getters and setters to the one CameraDebugOptions instance, while buttons fire Hub signals. The
 * container stores no camera values of its own, so the panel and the camera read the same numbers.
 * Change notification is a separate path, run only by a call to OnPropertyChanged.
 */
#include "flow/DebugOptions.h"

#include "core/debug/CameraDebugOptions.h"
#include "engine/debugui/DebugOptionsRegistry.h"
#include "flow/Hub.h"

namespace GM {

using Utility::CameraDebugOptions;

void DebugOptions::OnStartup(engine::DebugOptionsRegistry& registry) {
    // A second call replaces Current, but closures registered earlier keep the previous container
    // alive through their own copies of the pointer.
    current_ = std::make_shared<DebugOptions>();
    // The registry's entries share the container, so they never outlive it.
    std::shared_ptr<DebugOptions> o = current_;
    // Binds one getter and setter pair to a panel entry. The helper captures by reference because
    // it is used only within this call; the two closures it registers outlive the call, so they
    // copy the shared pointer and the member pointers.
    auto number = [&](const char* category, const char* name, float min, float max, float (DebugOptions::*get)() const,
                      void (DebugOptions::*set)(float)) {
        registry.AddFloat(
            category, name, min, max, [o, get] { return ((*o).*get)(); }, [o, set](float v) { ((*o).*set)(v); });
    };
    // The limits go to the registry alone: the setters pass on whatever value they get, so a
    // direct SetOffsetX(500) is not clamped to 300.
    number(CameraPosCategory, "OffsetX", kOffsetMin, kOffsetMax, &DebugOptions::OffsetX, &DebugOptions::SetOffsetX);
    number(CameraPosCategory, "OffsetY", kOffsetMin, kOffsetMax, &DebugOptions::OffsetY, &DebugOptions::SetOffsetY);
    number(CameraPosCategory, "OffsetZ", kOffsetMin, kOffsetMax, &DebugOptions::OffsetZ, &DebugOptions::SetOffsetZ);
    number(CameraRotCategory, "RotationX", kRotationMin, kRotationMax, &DebugOptions::RotationX, &DebugOptions::SetRotationX);
    number(CameraRotCategory, "RotationY", kRotationMin, kRotationMax, &DebugOptions::RotationY, &DebugOptions::SetRotationY);
    number(CameraRotCategory, "RotationZ", kRotationMin, kRotationMax, &DebugOptions::RotationZ, &DebugOptions::SetRotationZ);
    registry.AddButton(PauseCategory, "IsPausedSystem", [o] { o->IsPausedSystem(); });
    registry.AddButton(PauseCategory, "IsUnPausedSystem", [o] { o->IsUnPausedSystem(); });
    registry.AddButton(CarsCategory, "UnlockAllCars", [o] { o->UnlockAllCars(); });
}

float DebugOptions::OffsetX() const { return CameraDebugOptions::Instance().OffseX(); }
void DebugOptions::SetOffsetX(float v) { CameraDebugOptions::Instance().SetOffseX(v); }
float DebugOptions::OffsetY() const { return CameraDebugOptions::Instance().OffsetY(); }
void DebugOptions::SetOffsetY(float v) { CameraDebugOptions::Instance().SetOffsetY(v); }
float DebugOptions::OffsetZ() const { return CameraDebugOptions::Instance().OffsetZ(); }
void DebugOptions::SetOffsetZ(float v) { CameraDebugOptions::Instance().SetOffsetZ(v); }
float DebugOptions::RotationX() const { return CameraDebugOptions::Instance().CameraRotX(); }
void DebugOptions::SetRotationX(float v) { CameraDebugOptions::Instance().SetCameraRotX(v); }
float DebugOptions::RotationY() const { return CameraDebugOptions::Instance().CameraRotY(); }
void DebugOptions::SetRotationY(float v) { CameraDebugOptions::Instance().SetCameraRotY(v); }
float DebugOptions::RotationZ() const { return CameraDebugOptions::Instance().CameraRotZ(); }
void DebugOptions::SetRotationZ(float v) { CameraDebugOptions::Instance().SetCameraRotZ(v); }

// Despite its name this asks nothing and returns nothing: it fires the signal, and the effect is
// up to the subscribers.
void DebugOptions::IsPausedSystem() { Hub::DebugIsPaused.Fire(); }
void DebugOptions::IsUnPausedSystem() { Hub::DebugIsUnPaused.Fire(); }
void DebugOptions::UnlockAllCars() { Hub::UnlockAllCars.Fire(); }

DebugOptions::HandlerId DebugOptions::AddPropertyChanged(PropertyChangedHandler handler) {
    return handlers_.Add(std::move(handler));
}

DebugOptions::HandlerId DebugOptions::AddPropertyChanged(engine::PropertyChangedEventHandler handler) {
    return commonHandlers_.Add(std::move(handler));
}

bool DebugOptions::RemovePropertyChanged(HandlerId id) { return handlers_.Remove(id) || commonHandlers_.Remove(id); }

// Handlers of the container's own form run first, then the common ones.
void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
    handlers_.Invoke(*this, propertyName);
    if (commonHandlers_.Empty()) return;
    const engine::PropertyChangedEventArgs args{propertyName};
    // The sender travels as an untyped pointer to DebugOptions, so a handler must cast it back to
    // exactly that type, not to the interface.
    commonHandlers_.Invoke(static_cast<const void*>(this), args);
}

}  // namespace GM
