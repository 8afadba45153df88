/*
 * Makes the animator types loadable as content and turns a loaded controller's names into numbers.
 * The registrations list the authored fields, then OnLoaded checks them and fills in the hashes,
 * enum kinds and indices. It resolves the parameters first, then each layer's states and then its
 * transitions, since the later steps look up what the earlier ones stored. The indices are
 * positions in the controller's own vectors, so reordering parameters or states after loading
 * makes them stale.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

// hash and kind are not listed as fields because OnLoaded derives them from name and type.
LR_REGISTER_TYPE(TypeRegistry::Struct<AnimatorParameter>("AnimatorParameter")
                     .Field("name", &AnimatorParameter::name)
                     .Field("type", &AnimatorParameter::type)
                     .Field("defaultFloat", &AnimatorParameter::defaultFloat)
                     .Field("defaultBool", &AnimatorParameter::defaultBool));
LR_REGISTER_TYPE(TypeRegistry::Struct<AnimatorCondition>("AnimatorCondition")
                     .Field("parameter", &AnimatorCondition::parameter)
                     .Field("mode", &AnimatorCondition::mode)
                     .Field("threshold", &AnimatorCondition::threshold));
LR_REGISTER_TYPE(TypeRegistry::Struct<AnimatorTransition>("AnimatorTransition")
                     .Field("from", &AnimatorTransition::from)
                     .Field("to", &AnimatorTransition::to)
                     .Field("conditions", &AnimatorTransition::conditions)
                     .Field("duration", &AnimatorTransition::duration)
                     .Field("exitTime", &AnimatorTransition::exitTime)
                     .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf));
LR_REGISTER_TYPE(TypeRegistry::Struct<AnimatorState>("AnimatorState")
                     .Field("name", &AnimatorState::name)
                     .Field("clip", &AnimatorState::clip)
                     .Field("speed", &AnimatorState::speed));
LR_REGISTER_TYPE(TypeRegistry::Struct<AnimatorLayer>("AnimatorLayer")
                     .Field("name", &AnimatorLayer::name)
                     .Field("weight", &AnimatorLayer::weight)
                     .Field("defaultState", &AnimatorLayer::defaultState)
                     .Field("states", &AnimatorLayer::states)
                     .Field("transitions", &AnimatorLayer::transitions));
LR_REGISTER_TYPE(TypeRegistry::Asset<AnimatorController>("AnimatorController")
                     .Field("parameters", &AnimatorController::parameters)
                     .Field("layers", &AnimatorController::layers));

// Returns the first match, or -1 when there is none. The result is unambiguous once OnLoaded has
// refused parameters with equal hashes.
int AnimatorController::ParameterIndex(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Compares whole names, not hashes, and returns the first match or -1. The duplicate check in
// OnLoaded depends on getting the first one.
int AnimatorController::StateIndex(const AnimatorLayer& layer, const std::string& name) const {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Stops at the first fault by throwing, which can leave the entries before it resolved and those
// after it untouched.
void AnimatorController::OnLoaded() {
    // This always throws, so code after a check can rely on it having passed, as the indexing of
    // parameters by c.parameterIndex does below.
    auto fail = [this](const std::string& what) { throw ContentError(Path() + ": " + what); };
    for (size_t i = 0; i < parameters.size(); ++i) {
        AnimatorParameter& p = parameters[i];
        if (p.name.empty()) fail("parameter " + std::to_string(i) + " needs a name");
        if (p.type == "bool") p.kind = AnimatorParameterType::Bool;
        else if (p.type == "float") p.kind = AnimatorParameterType::Float;
        else if (p.type == "trigger") p.kind = AnimatorParameterType::Trigger;
        else fail("parameter '" + p.name + "': type must be \"bool\", \"float\" or \"trigger\"");
        p.hash = Animator::StringToHash(p.name);
        // Looks only at earlier entries, whose hashes are already set, so each pair is compared
        // once. Hashes are compared instead of names because the lookup by id sees nothing else:
        // two names with one hash could not be told apart.
        for (size_t j = 0; j < i; ++j)
            if (parameters[j].hash == p.hash) fail("parameter '" + p.name + "' is listed twice (or its hash meets another's)");
    }
    if (layers.empty()) fail("needs at least one layer");
    for (AnimatorLayer& layer : layers) {
        const std::string where = "layer '" + layer.name + "': ";
        if (layer.states.empty()) fail(where + "needs at least one state");
        for (size_t i = 0; i < layer.states.size(); ++i) {
            AnimatorState& s = layer.states[i];
            if (s.name.empty()) fail(where + "state " + std::to_string(i) + " needs a name");
            if (!s.clip) fail(where + "state '" + s.name + "' needs a clip");
            // With states "idle", "run", "idle", the lookup at i = 2 returns 0, which differs from
            // 2, so the repeat is refused.
            if (StateIndex(layer, s.name) != static_cast<int>(i)) fail(where + "state '" + s.name + "' is listed twice");
            s.hash = Animator::StringToHash(s.name);
        }
        // An empty name means the first state, which exists because a layer without states was
        // refused above. An unknown name gives -1 and fails on the next line.
        layer.defaultIndex = layer.defaultState.empty() ? 0 : StateIndex(layer, layer.defaultState);
        if (layer.defaultIndex < 0) fail(where + "no state '" + layer.defaultState + "' to start in");
        for (AnimatorTransition& t : layer.transitions) {
            const std::string tw = where + "transition '" + t.from + "' -> '" + t.to + "': ";
            // -1 stands both for any state and for a failed lookup, so the next line tests the
            // text again to tell "*" from an unknown name.
            t.fromIndex = t.from == "*" ? -1 : StateIndex(layer, t.from);
            if (t.from != "*" && t.fromIndex < 0) fail(tw + "no state '" + t.from + "'");
            t.toIndex = StateIndex(layer, t.to);
            if (t.toIndex < 0) fail(tw + "no state '" + t.to + "'");
            if (t.duration < 0) fail(tw + "duration must not be negative");
            // With neither a condition nor an exit time, nothing would hold the transition back.
            // An exit time of 0 is accepted; the default of -1 means there is none.
            if (t.conditions.empty() && t.exitTime < 0) fail(tw + "needs a condition or an exit time");
            for (AnimatorCondition& c : t.conditions) {
                // Goes through the hash, so the parameter loop above must have finished first.
                c.parameterIndex = ParameterIndex(Animator::StringToHash(c.parameter));
                if (c.parameterIndex < 0) fail(tw + "no parameter '" + c.parameter + "'");
                const AnimatorParameterType kind = parameters[c.parameterIndex].kind;
                if (c.mode == "if") c.kind = AnimatorCondition::Mode::If;
                else if (c.mode == "ifNot") c.kind = AnimatorCondition::Mode::IfNot;
                else if (c.mode == "greater") c.kind = AnimatorCondition::Mode::Greater;
                else if (c.mode == "less") c.kind = AnimatorCondition::Mode::Less;
                else fail(tw + "condition mode must be \"if\", \"ifNot\", \"greater\" or \"less\"");
                const bool floatTest = c.kind == AnimatorCondition::Mode::Greater || c.kind == AnimatorCondition::Mode::Less;
                // The two sides must agree, which catches both mismatches: "greater" on a bool
                // gives true against false, and "if" on a float gives false against true.
                if (floatTest != (kind == AnimatorParameterType::Float))
                    fail(tw + "'" + c.parameter + "' cannot be tested with \"" + c.mode + "\"");
                // "greater" and "less" on a trigger have already failed above, so "ifNot" is the
                // one mode left to refuse.
                if (kind == AnimatorParameterType::Trigger && c.kind == AnimatorCondition::Mode::IfNot)
                    fail(tw + "a trigger is only tested with \"if\"");
            }
        }
    }
}

}  // namespace engine
