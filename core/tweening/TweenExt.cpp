/*
 * Computes single interpolation steps for floats, vectors and colours. DoOperation picks the step
 * by tween kind and hands it the progress value, which is a distance for MoveTowards and a
 * fraction of the duration for the others; kinds without a step for that value type end in Refuse.
 * Nothing is kept between calls, so the caller chooses whether to start from a fixed or a current
 * value.
 */
#include "core/tweening/TweenExt.h"

#include <algorithm>
#include <cmath>

namespace Tweening {
namespace {

// Being noreturn, it lets the DoOperation overloads end in this call without returning a value.
[[noreturn]] void Refuse(const char* valueKind, TweenType type) {
    throw NotImplementedError(std::string("TweenExt:: DoOperation for ") + valueKind + " has no tween type " +
                              std::to_string(static_cast<int>(type)));
}

}  // namespace

float TweenExt::StepTowards(float current, float target, float delta) {
    const float d = target - current;
    // Returning the target keeps a large step from passing it and swinging around it on later
    // updates.
    if (delta >= std::fabs(d)) return target;
    return current + (d >= 0.0f ? 1.0f : -1.0f) * delta;
}

template <class V>
V TweenExt::StepTowards(const V& start, const V& end, float delta) {
    const V v = end - start;
    const float q = glm::dot(v, v);
    // Equal points must leave here, as the division below would be by zero. The sign of delta is
    // tested because squaring loses it: -5 over a distance of 3 would otherwise count as within
    // reach.
    if (q == 0.0f || (delta >= 0.0f && q <= delta * delta)) return end;
    return start + v / std::sqrt(q) * delta;
}

template <class V>
V TweenExt::LerpClamped(const V& start, const V& end, float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    return start + (end - start) * c;
}

// The template bodies live in this source file, so other files can link only against the types
// listed here; a new value type needs its own line.
template glm::vec2 TweenExt::StepTowards(const glm::vec2&, const glm::vec2&, float);
template glm::vec3 TweenExt::StepTowards(const glm::vec3&, const glm::vec3&, float);
template float TweenExt::LerpClamped(const float&, const float&, float);
template glm::vec2 TweenExt::LerpClamped(const glm::vec2&, const glm::vec2&, float);
template glm::vec3 TweenExt::LerpClamped(const glm::vec3&, const glm::vec3&, float);
template glm::vec4 TweenExt::LerpClamped(const glm::vec4&, const glm::vec4&, float);

float TweenExt::BackEaseInOut(float start, float end, float t) {
    // Maps the duration onto 0 to 2, one unit for each half of the curve. At t = 0.25 f is about
    // -0.2, a tenth of the way backwards; both halves meet at f = 1 for t = 0.5, and t = 1 gives f
    // = 2, the end value.
    const float u = 2.0f * std::min(t, 1.0f);
    float f;
    if (u < 1.0f) {
        f = u * u * ((kBackOvershoot + 1.0f) * u - kBackOvershoot);
    } else {
        const float w = u - 2.0f;
        f = w * w * ((kBackOvershoot + 1.0f) * w + kBackOvershoot) + 2.0f;
    }
    return start + (end - start) / 2.0f * f;
}

glm::vec2 TweenExt::EaseInOut(const glm::vec2& start, const glm::vec2& end, float time) {
    return {BackEaseInOut(start.x, end.x, time), BackEaseInOut(start.y, end.y, time)};
}

glm::vec3 TweenExt::EaseInOut(const glm::vec3& start, const glm::vec3& end, float time) {
    return {BackEaseInOut(start.x, end.x, time), BackEaseInOut(start.y, end.y, time),
            BackEaseInOut(start.z, end.z, time)};
}

// Channels move independently, so one with less to cover arrives earlier and the colour need not
// follow a straight line.
glm::vec4 TweenExt::MoveTowards(const glm::vec4& c0, const glm::vec4& c1, float delta) {
    return {StepTowards(c0.r, c1.r, delta), StepTowards(c0.g, c1.g, delta), StepTowards(c0.b, c1.b, delta),
            StepTowards(c0.a, c1.a, delta)};
}

glm::vec3 TweenExt::DoOperation(TweenType type, const glm::vec3& start, const glm::vec3& end, float time) {
    switch (type) {
        case TweenType::MoveTowards: return StepTowards(start, end, time);
        case TweenType::Lerp: return LerpClamped(start, end, time);
        case TweenType::InOutBack: return EaseInOut(start, end, time);
    }
    Refuse("a 3-vector", type);
}

glm::vec2 TweenExt::DoOperation(TweenType type, const glm::vec2& start, const glm::vec2& end, float time) {
    switch (type) {
        case TweenType::MoveTowards: return StepTowards(start, end, time);
        case TweenType::Lerp: return LerpClamped(start, end, time);
        case TweenType::InOutBack: return EaseInOut(start, end, time);
    }
    Refuse("a 2-vector", type);
}

glm::vec4 TweenExt::DoOperation(TweenType type, const glm::vec4& current, const glm::vec4& target, float time) {
    switch (type) {
        case TweenType::MoveTowards: return MoveTowards(current, target, time);
        case TweenType::Lerp: return LerpClamped(current, target, time);
        default: Refuse("a colour", type);
    }
}

float TweenExt::DoOperation(TweenType type, float current, float target, float time) {
    switch (type) {
        case TweenType::MoveTowards: return StepTowards(current, target, time);
        case TweenType::Lerp: return LerpClamped(current, target, time);
        default: Refuse("a float", type);
    }
}

}  // namespace Tweening
