/*
 * Keeps a curve's keys sorted by time, evaluates the curve between them and reads it from JSON.
 * Evaluate first folds a looping time into the key range, then answers times at or beyond the
 * ends, and only then searches for the two keys around the time. AddKey and the reader both keep
 * key times strictly rising, which that search relies on.
 */
#include "engine/anim/Curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// The search finds the first key not earlier than the new one. With keys at 0, 1 and 2, a key at 1
// replaces the middle one, while a key at 1.5 goes in before 2. Only an exactly equal time
// replaces.
void Curve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) *it = key;
    else keys_.insert(it, key);
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    // A single key has a span of 0, and fmod by 0 gives NaN, so it is left to the end checks
    // below.
    if (wrap_ == Wrap::Loop && keys_.size() > 1) {
        const float first = keys_.front().time;
        const float span = keys_.back().time - first;
        float into = std::fmod(time - first, span);
        // fmod keeps the sign of its first argument. With keys from 1 to 3 and time 0, it gives
        // -1, which becomes 1 and so reads the curve at time 2.
        if (into < 0) into += span;
        // Past the span's end reads as its start (the two agree on a curve meant to loop).
        time = first + into;
    }
    // These two returns guarantee that the search below finds a key that is neither the first nor
    // past the end, so both next - 1 and next are valid.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The first key later than `time`; the one before it starts the span.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    if (mode_ == Interpolation::Linear) return a.value + (b.value - a.value) * s;
    // Cubic Hermite basis; tangents are per unit of time, so they scale with the span.
    const float s2 = s * s, s3 = s2 * s;
    // For keys [0, 0, 0, 2] and [0.5, 1] at time 0.25, s is 0.5 and the weights are 0.5, 0.125,
    // 0.5 and -0.125. The result is 0.125 * 0.5 * 2 + 0.5 * 1 = 0.625.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// Everything is gathered in locals and assigned to out in the last step. An object without "keys"
// gives an empty curve.
void FieldCodec<Curve>::Read(const nlohmann::json& v, Curve& out, ReadContext& ctx) {
    if (!v.is_object()) ctx.Fail("a curve must be an object with \"keys\"");
    for (const auto& [key, value] : v.items()) {
        (void)value;
        if (key != "keys" && key != "interpolation" && key != "wrap") ctx.Fail("unknown curve key '" + key + "'");
    }
    Curve::Interpolation mode = Curve::Interpolation::Hermite;
    if (v.contains("interpolation")) {
        std::string name;
        FieldCodec<std::string>::Read(v["interpolation"], name, ctx);
        if (name == "linear") mode = Curve::Interpolation::Linear;
        else if (name != "hermite") ctx.Fail("curve interpolation must be \"hermite\" or \"linear\"");
    }
    Curve::Wrap wrap = Curve::Wrap::Clamp;
    if (v.contains("wrap")) {
        std::string name;
        FieldCodec<std::string>::Read(v["wrap"], name, ctx);
        if (name == "loop") wrap = Curve::Wrap::Loop;
        else if (name != "clamp") ctx.Fail("curve wrap must be \"clamp\" or \"loop\"");
    }
    std::vector<Keyframe> keys;
    if (v.contains("keys")) {
        const auto& list = v["keys"];
        if (!list.is_array()) ctx.Fail("curve keys must be a list");
        keys.reserve(list.size());
        for (const auto& k : list) {
            if (!k.is_array() || (k.size() != 2 && k.size() != 4))
                ctx.Fail("a curve key is [time, value] or [time, value, inTangent, outTangent]");
            Keyframe f;
            FieldCodec<float>::Read(k[0], f.time, ctx);
            FieldCodec<float>::Read(k[1], f.value, ctx);
            if (k.size() == 4) {
                FieldCodec<float>::Read(k[2], f.inTangent, ctx);
                FieldCodec<float>::Read(k[3], f.outTangent, ctx);
            }
            // The binary searches need sorted times, and two keys at one time would give a looping
            // curve a span of 0.
            if (!keys.empty() && f.time <= keys.back().time) ctx.Fail("curve key times must rise strictly");
            keys.push_back(f);
        }
    }
    out = Curve(std::move(keys), mode, wrap);
}

}  // namespace engine
