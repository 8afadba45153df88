#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}

namespace UI {

// The frame-rate label for testing. Every frame it adds the frame's rate (one
// over the real frame time, truncated) to a sum; every 0.3 s of game time it
// shows the mean, rounded to the nearest whole number (halves to the even
// one), and starts over. Players never see it: it shows only when `_show` is
// set in the scene or in a debug build, and otherwise switches its object off
// at creation, so it costs nothing.
class FPS final : public engine::Component {
public:
    static constexpr float kRefresh = 0.3f;  // seconds of game time between refreshes
#ifdef NDEBUG
    static constexpr bool kInDebugBuild = false;
#else
    static constexpr bool kInDebugBuild = true;
#endif

    engine::Ref<engine::Text> _text;  // the label; the object's own Text when unset
    bool _show = false;               // shown outside debug builds too

    float timer = 0;
    float current = 0;
    float cash = 0;  // sum of the rates since the last refresh
    int count = 0;

    FPS() { UseEngineCallbacks(kUpdate); }

    bool Shown() const { return _show || kInDebugBuild; }
    // One frame of `scaled` game time that took `unscaled` real seconds.
    void Tick(float scaled, float unscaled);

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace UI
