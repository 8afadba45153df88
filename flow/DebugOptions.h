#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/debugui/HandlerList.h"
#include "engine/debugui/PropertyChanged.h"

namespace engine {
class DebugOptionsRegistry;
}

namespace GM {

// What the game puts on the debug panel: the camera's offset and angles
// (read and written through the camera's debug options, so the camera
// follows a change at its next frame), pausing and resuming the update loop,
// and unlocking every car. One container, made once the first scene has
// loaded (OnStartup) and kept as Current.
//
// It tells about changes in two forms, its own handler (the container and
// the property's name) and the common property-changed handler; both are
// called by OnPropertyChanged. Handlers may be added and removed from any
// thread. The setters below do not call it: the camera reads the values
// every frame anyway.
class DebugOptions final : public engine::INotifyPropertyChanged {
public:
    static constexpr const char* CameraPosCategory = "CameraPosition";
    static constexpr const char* CameraRotCategory = "CameraRotation";
    static constexpr const char* PauseCategory = "IsPaused";
    static constexpr const char* CarsCategory = "Cars";
    static constexpr const char* UtilsCategory = "Utils";  // nothing stands there yet

    static constexpr float kOffsetMin = -300, kOffsetMax = 300;
    static constexpr float kRotationMin = 0, kRotationMax = 359;

    using PropertyChangedHandler = std::function<void(DebugOptions& sender, const std::string& propertyName)>;
    using HandlerId = engine::INotifyPropertyChanged::HandlerId;

    // The container made at start-up; none before.
    static DebugOptions* Current() { return current_.get(); }
    // Makes the container, keeps it as Current and lists its options on the
    // panel's registry, in the order they are declared here.
    static void OnStartup(engine::DebugOptionsRegistry& registry);
    // Forgets Current (test isolation).
    static void ResetForTests() { current_.reset(); }

    float OffsetX() const;
    void SetOffsetX(float v);
    float OffsetY() const;
    void SetOffsetY(float v);
    float OffsetZ() const;
    void SetOffsetZ(float v);
    float RotationX() const;
    void SetRotationX(float v);
    float RotationY() const;
    void SetRotationY(float v);
    float RotationZ() const;
    void SetRotationZ(float v);

    // The buttons: fire DebugIsPaused, DebugIsUnPaused and UnlockAllCars.
    void IsPausedSystem();
    void IsUnPausedSystem();
    void UnlockAllCars();

    // Either form of handler; the id takes it away again, whichever form it was.
    HandlerId AddPropertyChanged(PropertyChangedHandler handler);
    HandlerId AddPropertyChanged(engine::PropertyChangedEventHandler handler) override;
    bool RemovePropertyChanged(HandlerId id) override;

    // Tells every handler of both forms that the property changed.
    void OnPropertyChanged(const std::string& propertyName);

private:
    static inline std::shared_ptr<DebugOptions> current_;
    engine::HandlerList<PropertyChangedHandler> handlers_;
    engine::HandlerList<engine::PropertyChangedEventHandler> commonHandlers_;
};

}  // namespace GM
