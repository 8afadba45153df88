#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Asset.h"

namespace engine {

// The keyed local pose of one transform below an animator: at each of the
// rising `times`, its position, rotation (Euler degrees) and scale. A list
// left empty leaves that property at the transform's rest value; a filled one
// has a value for every time.
struct TransformTrack {
    std::string path;  // names below the animator's object, "Hips/Torso/ArmL"
    std::vector<float> times;
    std::vector<glm::vec3> position;
    std::vector<glm::vec3> rotation;
    std::vector<glm::vec3> scale;

    // Filled when the clip loads.
    std::vector<glm::quat> rotationQ;
};

// A sampled local pose: what a track gives a transform at one time.
struct LocalPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// A keyframed animation of a set of transforms (content type
// "AnimationClip"): tracks over `length` seconds, looping or held at the end.
// Between keys values move linearly, or with an ease in and out of every key
// when `ease` is "smooth"; rotations take the shorter way.
class AnimationClip : public Asset {
public:
    float length = 1;
    bool loop = false;
    std::string ease = "smooth";  // "smooth" or "linear"
    std::vector<TransformTrack> tracks;

    // Checks the tracks (rising times within the length, lists as long as
    // the times) and turns rotations into quaternions; throws ContentError
    // naming the clip and the track.
    void OnLoaded() override;

    // The clip's own time for a time since it started: wrapped when it loops,
    // held at the length when it does not.
    float LocalTime(float time) const;
    // Writes track `i`'s values at clip time `t` over `pose` (properties the
    // track does not key are left as they are).
    void Sample(size_t i, float t, LocalPose& pose) const;

private:
    bool smooth_ = true;
};

}  // namespace engine
