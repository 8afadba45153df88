#pragma once
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

#include "core/tweening/TweenType.h"

namespace Tweening {

// Raised for a tween kind a value type has no step for. Thrown from inside a
// tweener's update, it is logged by the update system, which drops the tweener.
class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& what) : std::logic_error(what) {}
};

// The interpolation steps every A/B tweener uses. For MoveTowards the progress
// argument is the largest step allowed in this call (speed × frame delta); for
// Lerp and InOutBack it is the fraction of the duration that has passed.
// Colours are (r, g, b, a).
struct TweenExt {
    // Overshoot of the back easing: 1.70158 × 1.525.
    static constexpr float kBackOvershoot = 2.5949094f;

    static bool IsTowardsType(TweenType tt) { return tt == TweenType::MoveTowards; }
    static glm::vec3 ClampToPositive(const glm::vec3& v) { return glm::max(v, glm::vec3(0.0f)); }

    // MoveTowards, Lerp and InOutBack; any other kind throws NotImplementedError.
    static glm::vec3 DoOperation(TweenType type, const glm::vec3& start, const glm::vec3& end, float time);
    static glm::vec2 DoOperation(TweenType type, const glm::vec2& start, const glm::vec2& end, float time);
    // MoveTowards and Lerp only: InOutBack and any other kind throw NotImplementedError.
    static glm::vec4 DoOperation(TweenType type, const glm::vec4& current, const glm::vec4& target, float time);
    static float DoOperation(TweenType type, float current, float target, float time);

    // Scalar step per channel.
    static glm::vec4 MoveTowards(const glm::vec4& c0, const glm::vec4& c1, float delta);
    // Back easing per component.
    static glm::vec2 EaseInOut(const glm::vec2& start, const glm::vec2& end, float time);
    static glm::vec3 EaseInOut(const glm::vec3& start, const glm::vec3& end, float time);
    // Back easing: starts at `start`, first swings away from `end`, overshoots
    // it and settles on it at t = 1. Only the upper end of t is clamped.
    static float BackEaseInOut(float start, float end, float t);

    // The primitive steps the operations above are made of.
    // Moves by at most |delta| towards target, landing exactly on it.
    static float StepTowards(float current, float target, float delta);
    // Moves by `delta` along the line to `end` (a negative delta moves away),
    // landing exactly on `end` when it is within reach.
    template <class V>
    static V StepTowards(const V& start, const V& end, float delta);
    // start + (end - start) · t with t clamped to [0, 1].
    template <class V>
    static V LerpClamped(const V& start, const V& end, float t);
};

}  // namespace Tweening
