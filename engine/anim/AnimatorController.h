#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {

class AnimationClip;

enum class AnimatorParameterType { Bool, Float, Trigger };

// A named value the game sets and transitions test. `type` is "bool",
// "float" or "trigger" (a bool that the transition it lets through clears).
struct AnimatorParameter {
    std::string name;
    std::string type = "bool";
    float defaultFloat = 0;
    bool defaultBool = false;

    // Filled when the controller loads.
    int hash = 0;
    AnimatorParameterType kind = AnimatorParameterType::Bool;
};

// One test of a transition: "if" (bool or trigger set), "ifNot" (clear),
// "greater" or "less" (a float against the threshold).
struct AnimatorCondition {
    std::string parameter;
    std::string mode = "if";
    float threshold = 0;

    enum class Mode { If, IfNot, Greater, Less };
    int parameterIndex = -1;
    Mode kind = Mode::If;
};

// A way out of a state: from the state named `from` ("*": from any state)
// to `to`, once every condition holds and, when `exitTime` is 0 or more,
// the source has played that many times its length. The two poses are
// blended over `duration` seconds.
struct AnimatorTransition {
    std::string from = "*";
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float duration = 0.1f;
    float exitTime = -1;
    // An any-state transition into the state already playing is skipped
    // unless this is set.
    bool canTransitionToSelf = false;

    int fromIndex = -1;  // -1: any state
    int toIndex = -1;
};

// A state: a clip played at a speed.
struct AnimatorState {
    std::string name;
    AnimationClip* clip = nullptr;
    float speed = 1;

    int hash = 0;
};

// One state machine. Layers after the first are blended over the ones
// before with their weight, on the transforms their clips key.
struct AnimatorLayer {
    std::string name;
    float weight = 1;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    int defaultIndex = 0;
};

// The state machines of an animator, as content (type "AnimatorController"):
// parameters and layers of states and transitions. Transitions are tried in
// the order listed, any-state ones first.
class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // Resolves names to indices and hashes; throws ContentError naming the
    // controller and what is wrong (an unknown state or parameter, a
    // condition that does not fit its parameter's type, a state without a clip).
    void OnLoaded() override;

    int ParameterIndex(int hash) const;
    int StateIndex(const AnimatorLayer& layer, const std::string& name) const;
};

}  // namespace engine
