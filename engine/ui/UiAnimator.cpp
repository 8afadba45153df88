/*
 * Plays keyed clips on one UI object and calls named operations at set times within them. Play
 * picks a clip, shows its first pose and fires its events at time 0; each Update then hands the
 * frame's time to Advance, which moves time_ on, has Apply write the channels and has FireEvents
 * call what was passed. The playing clip is held as a pointer into clips, so that list must not be
 * reordered or resized while one plays.
 */
#include "engine/ui/UiAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Struct<UiClipEvent>("UiClipEvent")
                     .Field("time", &UiClipEvent::time)
                     .Field("operation", &UiClipEvent::operation));
LR_REGISTER_TYPE(TypeRegistry::Struct<UiClip>("UiClip")
                     .Field("name", &UiClip::name)
                     .Field("duration", &UiClip::duration)
                     .Field("loop", &UiClip::loop)
                     .Field("positionX", &UiClip::positionX)
                     .Field("positionY", &UiClip::positionY)
                     .Field("scale", &UiClip::scale)
                     .Field("alpha", &UiClip::alpha)
                     .Field("color", &UiClip::color)
                     .Field("colorFrom", &UiClip::colorFrom)
                     .Field("colorTo", &UiClip::colorTo)
                     .Field("events", &UiClip::events));
// Operations are not among these fields; code supplies them through SetOperation.
LR_REGISTER_TYPE(TypeRegistry::Component<UiAnimator>("UiAnimator")
                     .Field("clips", &UiAnimator::clips)
                     .Field("playOnEnable", &UiAnimator::playOnEnable)
                     .Field("unscaledTime", &UiAnimator::unscaledTime));

// The first clip of that name wins. An unknown name leaves the clip already playing untouched.
bool UiAnimator::Play(std::string_view name) {
    for (const UiClip& c : clips)
        if (c.name == name) {
            playing_ = &c;
            time_ = 0;
            Apply(c, 0);
            FireEvents(c, -1, 0);  // events at time 0 fire as the clip starts
            return true;
        }
    Log::Warning(LogPrefix() + "no clip named '" + std::string(name) + "'");
    return false;
}

void UiAnimator::SetOperation(std::string name, std::function<void()> operation) {
    for (auto& [n, op] : operations_)
        if (n == name) {
            op = std::move(operation);
            return;
        }
    operations_.emplace_back(std::move(name), std::move(operation));
}

void UiAnimator::OnEnable() {
    if (!playOnEnable.empty()) Play(playOnEnable);
}

void UiAnimator::Update() {
    const Clock& clock = GetEngine().GetClock();
    Advance(unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
}

void UiAnimator::Advance(float dt) {
    if (!playing_ || dt <= 0) return;
    const UiClip& clip = *playing_;
    // The floor keeps the loop below finite: with a duration of 0, subtracting it would never
    // bring the time down.
    const float duration = std::max(clip.duration, 1e-4f);
    float from = time_, to = time_ + dt;
    if (clip.loop) {
        // Events of every pass crossed, then wrap (a long frame may cross several).
        while (to > duration) {
            // With duration 1, time 0.9 and dt 0.3, this fires events in (0.9, 1], then those at
            // 0, and the call after the loop fires (0, 0.2].
            FireEvents(clip, from, duration);
            if (playing_ != &clip) return;  // an operation started another clip
            from = 0;
            to -= duration;
            FireEvents(clip, -1, 0);
        }
        // Time and pose are stored before the last events fire, so an operation that calls Play
        // keeps the new clip's start.
        time_ = to;
        Apply(clip, time_);
        FireEvents(clip, from, to);
        return;
    }
    time_ = std::min(to, duration);
    Apply(clip, time_);
    if (time_ >= duration) playing_ = nullptr;  // finished before its last events, which may play another clip
    FireEvents(clip, from, time_);
}

void UiAnimator::Apply(const UiClip& clip, float t) {
    SceneObject& o = GetSceneObject();
    if (!clip.positionX.Keys().empty() || !clip.positionY.Keys().empty())
        if (auto* r = o.GetComponentOfKind<RectTransform>(UiKind::kRectTransform)) {
            if (!clip.positionX.Keys().empty()) r->anchoredPosition.x = clip.positionX.Evaluate(t);
            if (!clip.positionY.Keys().empty()) r->anchoredPosition.y = clip.positionY.Evaluate(t);
        }
    if (!clip.scale.Keys().empty()) {
        const float s = clip.scale.Evaluate(t);
        o.GetTransform().SetLocalScale({s, s, 1});
    }
    Graphic* g = o.GetComponentOfKind<Graphic>(UiKind::kGraphic);
    // The blend writes all four components, so the alpha channel comes afterwards to have the last
    // word on the graphic's alpha.
    if (!clip.color.Keys().empty() && g) g->color = glm::mix(clip.colorFrom, clip.colorTo, clip.color.Evaluate(t));
    if (!clip.alpha.Keys().empty()) {
        const float a = std::clamp(clip.alpha.Evaluate(t), 0.0f, 1.0f);
        if (auto* group = o.GetComponentOfKind<CanvasGroup>(UiKind::kCanvasGroup)) group->alpha = a;
        else if (g) g->color.a = a;
    }
}

// The range excludes from and includes to, so an event on the border of two frames fires once.
// Passing -1 as from is what lets events at time 0 through.
void UiAnimator::FireEvents(const UiClip& clip, float from, float to) {
    for (const UiClipEvent& e : clip.events) {
        if (!(e.time > from && e.time <= to)) continue;
        bool found = false;
        for (auto& [name, op] : operations_)
            if (name == e.operation) {
                found = true;
                if (op) op();
                break;
            }
        // One flag serves the whole animator: after the first unknown operation, other unknown
        // names stay silent too.
        if (!found && !warned_) {
            warned_ = true;
            Log::Warning(LogPrefix() + "clip '" + clip.name + "' calls '" + e.operation + "', which nothing set");
        }
    }
}

}  // namespace engine
