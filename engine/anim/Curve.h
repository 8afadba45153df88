#pragma once
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/FieldCodec.h"

namespace engine {

// One key of a Curve: the value at a time, and the slopes (value per unit
// of time) with which the curve enters and leaves it.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A keyframed curve of one float over time, evaluated without allocating.
// Between two keys it interpolates linearly or as a cubic Hermite spline
// built from the keys' tangents. Outside its keys it either holds the first
// and last values (Clamp) or repeats the span from the first key to the last
// (Loop: a time one span later reads the same value). A curve without keys
// is 0 everywhere.
//
// Content (a field of this type):
//   {"interpolation": "hermite", "wrap": "loop", "keys": [[0, 0, 0, 2], [0.5, 1], [1, 0]]}
// each key is [time, value] or [time, value, inTangent, outTangent]
// (missing tangents are 0); times must rise strictly; "interpolation" is
// "hermite" (the default) or "linear"; "wrap" is "clamp" (the default) or
// "loop".
class Curve {
public:
    enum class Interpolation { Hermite = 0, Linear = 1 };
    enum class Wrap { Clamp = 0, Loop = 1 };

    Curve() = default;
    Curve(std::vector<Keyframe> keys, Interpolation mode = Interpolation::Hermite, Wrap wrap = Wrap::Clamp)
        : keys_(std::move(keys)), mode_(mode), wrap_(wrap) {}

    // Keys in rising time order; AddKey keeps that order (a key at the time
    // of an existing one replaces it).
    const std::vector<Keyframe>& Keys() const { return keys_; }
    void AddKey(const Keyframe& key);
    void Clear() { keys_.clear(); }
    Interpolation Mode() const { return mode_; }
    void SetMode(Interpolation mode) { mode_ = mode; }
    Wrap WrapMode() const { return wrap_; }
    void SetWrapMode(Wrap wrap) { wrap_ = wrap; }

    float Evaluate(float time) const;
    float operator()(float time) const { return Evaluate(time); }

private:
    std::vector<Keyframe> keys_;
    Interpolation mode_ = Interpolation::Hermite;
    Wrap wrap_ = Wrap::Clamp;
};

template <>
struct FieldCodec<Curve> {
    static void Read(const nlohmann::json& v, Curve& out, ReadContext& ctx);
};

}  // namespace engine
