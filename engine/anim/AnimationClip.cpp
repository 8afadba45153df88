/*
 * Checks a keyframed clip once at load and then samples it at a given time. OnLoaded rejects bad
 * content by throwing, and LocalTime and Sample rely on what it checked instead of testing again.
 * A caller first turns running time into clip time with LocalTime, then passes that to Sample for
 * each track.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/EulerAngles.h"

namespace engine {

// rotationQ is not a content field, because OnLoaded derives it from rotation.
LR_REGISTER_TYPE(TypeRegistry::Struct<TransformTrack>("TransformTrack")
                     .Field("path", &TransformTrack::path)
                     .Field("times", &TransformTrack::times)
                     .Field("position", &TransformTrack::position)
                     .Field("rotation", &TransformTrack::rotation)
                     .Field("scale", &TransformTrack::scale));
LR_REGISTER_TYPE(TypeRegistry::Asset<AnimationClip>("AnimationClip")
                     .Field("length", &AnimationClip::length)
                     .Field("loop", &AnimationClip::loop)
                     .Field("ease", &AnimationClip::ease)
                     .Field("tracks", &AnimationClip::tracks));

void AnimationClip::OnLoaded() {
    auto fail = [this](const std::string& where, const std::string& what) {
        throw ContentError(Path() + ": " + where + what);
    };
    // Written as a negation so that NaN fails too. LocalTime takes the remainder by length, and
    // the animator divides by it.
    if (!(length > 0)) fail("", "length must be above 0");
    if (ease != "smooth" && ease != "linear") fail("", "ease must be \"smooth\" or \"linear\"");
    smooth_ = ease == "smooth";
    for (size_t i = 0; i < tracks.size(); ++i) {
        TransformTrack& t = tracks[i];
        const std::string where = "track " + std::to_string(i) + " ('" + t.path + "'): ";
        if (t.path.empty()) fail(where, "needs a path");
        if (t.times.empty()) fail(where, "needs at least one time");
        for (size_t k = 0; k < t.times.size(); ++k) {
            if (t.times[k] < 0 || t.times[k] > length) fail(where, "times must lie within the clip's length");
            // Equal neighbours would make Sample divide by zero.
            if (k > 0 && t.times[k] <= t.times[k - 1]) fail(where, "times must rise strictly");
        }
        const size_t n = t.times.size();
        if (!t.position.empty() && t.position.size() != n) fail(where, "needs one position per time");
        if (!t.rotation.empty() && t.rotation.size() != n) fail(where, "needs one rotation per time");
        if (!t.scale.empty() && t.scale.size() != n) fail(where, "needs one scale per time");
        if (t.position.empty() && t.rotation.empty() && t.scale.empty()) fail(where, "keys nothing");
        t.rotationQ.clear();
        for (const glm::vec3& e : t.rotation) t.rotationQ.push_back(EulerToQuat(e));
    }
}

float AnimationClip::LocalTime(float time) const {
    if (time <= 0) return 0;
    if (!loop) return std::min(time, length);
    // With length 2, a time of 5 gives 1 and a time of exactly 2 gives 0; without looping both
    // give 2.
    return std::fmod(time, length);
}

void AnimationClip::Sample(size_t i, float t, LocalPose& pose) const {
    const TransformTrack& track = tracks[i];
    const std::vector<float>& times = track.times;
    // The span [a, b] holding t, and how far into it t lies. Before the first
    // key and after the last the end keys hold.
    size_t a = 0, b = 0;
    float s = 0;
    if (t >= times.back()) {
        a = b = times.size() - 1;
    } else if (t > times.front()) {
        // upper_bound finds the first key after t, which exists because t lies strictly between
        // the first and last keys. With times 0, 1, 3 and t = 1.5, b is 2, a is 1 and s is 0.25.
        b = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
        a = b - 1;
        s = (t - times[a]) / (times[b] - times[a]);
        // Flattens the motion at both keys: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they
        // are.
        if (smooth_) s = s * s * (3 - 2 * s);
    }
    if (!track.position.empty()) pose.position = glm::mix(track.position[a], track.position[b], s);
    if (!track.rotationQ.empty()) {
        glm::quat qa = track.rotationQ[a], qb = track.rotationQ[b];
        // q and -q are the same rotation; picking the sign nearer to qa gives the shorter turn.
        if (glm::dot(qa, qb) < 0) qb = -qb;
        pose.rotation = glm::normalize(glm::slerp(qa, qb, s));
    }
    if (!track.scale.empty()) pose.scale = glm::mix(track.scale[a], track.scale[b], s);
}

}  // namespace engine
