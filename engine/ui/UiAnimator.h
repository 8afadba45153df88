#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Curve.h"
#include "engine/scene/Component.h"

namespace engine {

// At a time into a clip, calls the animator's operation of that name.
struct UiClipEvent {
    float time = 0;
    std::string operation;
};

// A named animation of one UI object. Each channel is a curve over the
// clip's time; a curve without keys leaves its channel alone. Position is
// the rectangle's anchored position, scale the object's uniform scale, alpha
// its canvas group's (else its graphic's) alpha, and colour its graphic's
// colour blended from colorFrom (0) to colorTo (1).
struct UiClip {
    std::string name;
    float duration = 1;
    bool loop = false;
    Curve positionX, positionY, scale, alpha, color;
    glm::vec4 colorFrom{1.0f}, colorTo{1.0f};
    std::vector<UiClipEvent> events;
};

// Plays named clips on its object (a score pop, a panel sliding in), by
// default in unscaled time so slow motion does not slow the screen.
class UiAnimator final : public Component {
public:
    std::vector<UiClip> clips;
    std::string playOnEnable;  // a clip to start whenever enabled; empty: none
    bool unscaledTime = true;

    UiAnimator() { UseEngineCallbacks(kUpdate); }

    // Starts a clip from its beginning; false (and a warning) when there is no such clip.
    bool Play(std::string_view name);
    void Stop() { playing_ = nullptr; }
    bool IsPlaying() const { return playing_ != nullptr; }
    bool IsPlaying(std::string_view name) const { return playing_ && playing_->name == name; }
    // What a clip's events named `name` call. Set before they fire; a clip
    // event naming no operation warns once.
    void SetOperation(std::string name, std::function<void()> operation);

    // Moves the playing clip on by dt seconds: applies its channels and
    // fires the events passed (the per-frame update calls it).
    void Advance(float dt);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply(const UiClip& clip, float t);
    void FireEvents(const UiClip& clip, float from, float to);
    std::vector<std::pair<std::string, std::function<void()>>> operations_;
    const UiClip* playing_ = nullptr;
    float time_ = 0;
    bool warned_ = false;
};

}  // namespace engine
