#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AnimatorController;
struct AnimatorTransition;
class Transform;

// Which state a layer plays and how far into it.
struct AnimatorStateInfo {
    int nameHash = 0;
    float normalizedTime = 0;  // time in the state over its clip's length; runs on past 1 while looping
    float length = 0;          // seconds of the state's clip
    bool IsName(std::string_view name) const;
};

// Plays an AnimatorController on the transforms below its object. The game
// sets named parameters (ids from StringToHash, resolved once); every frame,
// in the late phase, each layer moves on by the frame time times `speed`,
// takes the first transition whose conditions hold (during a blend, those
// of the state being entered, which then counts as reached) and writes the blended
// pose of its state(s) into the local position, rotation and scale of the
// transforms its clips name. Transforms no clip of a state keys are held at
// the pose they had when the animator bound itself (its rest pose).
//
// Becoming enabled starts every layer in its default state with the
// parameters at their defaults. A speed of 0 freezes it: no time passes and
// no transition is taken. It binds when first enabled (or at the first
// parameter set): clip paths are resolved to the transforms below it, which
// must live as long as it does (a template's children do); a path naming no
// transform is warned about once and left out. Nothing allocates once bound.
class Animator final : public Component {
public:
    AnimatorController* controller = nullptr;
    float speed = 1;

    Animator() { UseEngineCallbacks(kLateUpdate); }

    // The id of a parameter or state name (32-bit FNV-1a of its bytes).
    static int StringToHash(std::string_view name);

    // Parameters the controller does not have are ignored (HasParameter tells).
    void SetBool(int id, bool value);
    void SetFloat(int id, float value);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    bool GetBool(int id) const;  // also a trigger's pending state
    float GetFloat(int id) const;
    bool HasParameter(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }

    float Speed() const { return speed; }
    void SetSpeed(float s) { speed = s; }

    int LayerCount() const;
    // During a transition the current state is the one being left.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // nameHash 0 outside transitions
    bool IsInTransition(int layer) const;
    // "" for a layer the controller does not have.
    const std::string& CurrentStateName(int layer) const;

    // Moves every layer on by dt seconds (before `speed`) and writes the pose;
    // the late phase calls it with the frame time.
    void Advance(float dt);
    // Binds to the controller now (resolving clip paths to transforms and
    // taking the rest pose) and starts the default states.
    void Rebind();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct LayerRun {
        int state = 0;
        float time = 0;
        int next = -1;
        float nextTime = 0;
        float blend = 0;     // seconds into the transition
        float duration = 0;  // of the transition
    };
    struct Channel {
        Transform* transform = nullptr;
        LocalPose rest;
    };

    bool EnsureBound();
    bool Bound() const { return bound_ && bound_ == controller; }
    void ResetStates();
    const AnimatorTransition* FindTransition(size_t layer, int from, float time) const;
    void Take(LayerRun& run, const AnimatorTransition& t);
    void SamplePose(size_t layer, int state, float time, std::vector<LocalPose>& into);
    void MarkKeyed(size_t layer, int state);
    void WritePose();
    const std::vector<int>& TrackChannels(size_t layer, int state) const;

    AnimatorController* bound_ = nullptr;
    std::vector<float> values_;
    std::vector<LayerRun> layers_;
    std::vector<Channel> channels_;
    std::vector<std::vector<int>> trackChannels_;  // per state of every layer: the channel of each track, -1 if none
    std::vector<size_t> layerStateStart_;          // index of a layer's first state in trackChannels_
    std::vector<LocalPose> out_, a_, b_;
    std::vector<uint8_t> keyed_;
    bool dirty_ = true;
};

}  // namespace engine
