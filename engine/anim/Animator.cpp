/*
 * Plays a controller's state machines and writes the resulting pose to the transforms below this
 * object. Binding resolves the track paths of every state into channels, one per distinct
 * transform, each with its rest pose. Parameters are shared by all layers and kept as floats, with
 * 0 for false. On LateUpdate, Advance moves each layer's clip times, takes transitions whose
 * conditions hold, and then WritePose samples, blends and stores the channels. Setters and Advance
 * bind on demand; the const getters only read what is already bound.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<Animator>("Animator")
                     .Field("controller", &Animator::controller)
                     .Field("speed", &Animator::speed));

namespace {

// CurrentStateName returns a reference, so its answer for a bad layer needs a string that outlives
// the call.
const std::string kNoState;

// Gives a at w = 0 and b at w = 1; the sign flip makes the rotation take the shorter way.
LocalPose Blend(const LocalPose& a, const LocalPose& b, float w) {
    glm::quat rb = b.rotation;
    if (glm::dot(a.rotation, rb) < 0) rb = -rb;
    return {glm::mix(a.position, b.position, w), glm::normalize(glm::slerp(a.rotation, rb, w)),
            glm::mix(a.scale, b.scale, w)};
}

// The transform at a path of child names ("Hips/Torso") below `root`.
Transform* FindPath(Transform& root, const std::string& path) {
    // Goes down one name per pass: "Hips/Torso" looks up "Hips", then "Torso" below it. A name
    // that is not found makes the result null.
    Transform* at = &root;
    size_t start = 0;
    while (at && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        at = at->Find(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const { return nameHash == Animator::StringToHash(name); }

int Animator::StringToHash(std::string_view name) {
    // 32-bit FNV-1a. The unsigned type makes the multiplication wrap in a defined way, and the
    // cast to unsigned char gives the same hash whether plain char is signed or not. The result
    // may be negative as an int.
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// ---- binding ---------------------------------------------------------------------------

bool Animator::EnsureBound() {
    // Controllers are compared by address, so changing the contents of the one already bound does
    // not bind again.
    if (!controller) return false;
    if (bound_ != controller) Rebind();
    return true;
}

// Rebuilds every table that depends on the controller. The rest pose is whatever the transforms
// hold at this moment, and properties that no track keys return to it.
void Animator::Rebind() {
    bound_ = controller;
    channels_.clear();
    trackChannels_.clear();
    layerStateStart_.clear();
    if (!controller) return;
    Transform& root = GetTransform();
    for (const AnimatorLayer& layer : controller->layers) {
        // States of all layers lie in one flat list, and this stores where each layer begins.
        // Layers with 2 and 3 states start at 0 and 2, so state 1 of layer 1 is entry 3.
        layerStateStart_.push_back(trackChannels_.size());
        for (const AnimatorState& state : layer.states) {
            std::vector<int>& map = trackChannels_.emplace_back();
            for (const TransformTrack& track : state.clip->tracks) {
                Transform* t = FindPath(root, track.path);
                if (!t) {
                    Log::Warning(LogPrefix() + "clip '" + state.clip->Path() + "' names no transform '" + track.path + "'");
                    // The placeholder keeps positions in the map equal to track indices; sampling
                    // and marking skip it.
                    map.push_back(-1);
                    continue;
                }
                // Tracks of different states or layers that name the same transform share one
                // channel, which lets their poses be blended.
                auto it = std::find_if(channels_.begin(), channels_.end(),
                                       [t](const Channel& c) { return c.transform == t; });
                if (it == channels_.end()) {
                    channels_.push_back({t, {t->LocalPosition(), t->LocalRotation(), t->LocalScale()}});
                    it = channels_.end() - 1;
                }
                map.push_back(static_cast<int>(it - channels_.begin()));
            }
        }
    }
    // Sized once here, so that writing a pose each frame does not allocate.
    out_.resize(channels_.size());
    a_.resize(channels_.size());
    b_.resize(channels_.size());
    keyed_.resize(channels_.size());
    ResetStates();
}

// Needs a controller. Puts parameters back to their defaults and each layer into its default
// state, and marks the pose as unwritten so that it appears even while time stands still.
void Animator::ResetStates() {
    values_.assign(controller->parameters.size(), 0.0f);
    for (size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = controller->parameters[i];
        values_[i] = p.kind == AnimatorParameterType::Float ? p.defaultFloat : (p.defaultBool ? 1.0f : 0.0f);
    }
    layers_.assign(controller->layers.size(), LayerRun{});
    for (size_t i = 0; i < layers_.size(); ++i) layers_[i].state = controller->layers[i].defaultIndex;
    dirty_ = true;
}

const std::vector<int>& Animator::TrackChannels(size_t layer, int state) const {
    return trackChannels_[layerStateStart_[layer] + static_cast<size_t>(state)];
}

// Enabling starts over: parameter values set while the animator was disabled are replaced by the
// defaults.
void Animator::OnEnable() {
    if (EnsureBound()) ResetStates();
}

// ---- parameters ------------------------------------------------------------------------

void Animator::SetBool(int id, bool value) {
    if (!EnsureBound()) return;
    if (const int i = controller->ParameterIndex(id); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(int id, float value) {
    if (!EnsureBound()) return;
    if (const int i = controller->ParameterIndex(id); i >= 0) values_[i] = value;
}

// A trigger is a bool that Take clears. It stays set until a transition with it among its
// conditions is taken, or until it is reset.
void Animator::SetTrigger(int id) { SetBool(id, true); }
void Animator::ResetTrigger(int id) { SetBool(id, false); }

bool Animator::GetBool(int id) const {
    if (!Bound()) return false;
    const int i = controller->ParameterIndex(id);
    return i >= 0 && values_[i] != 0;
}

float Animator::GetFloat(int id) const {
    if (!Bound()) return 0;
    const int i = controller->ParameterIndex(id);
    return i >= 0 ? values_[i] : 0.0f;
}

// Asks the controller directly, so it works before binding.
bool Animator::HasParameter(int id) const { return controller && controller->ParameterIndex(id) >= 0; }

// ---- states ----------------------------------------------------------------------------

int Animator::LayerCount() const { return Bound() ? static_cast<int>(layers_.size()) : 0; }

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[layer].next >= 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const LayerRun& run = layers_[layer];
    const AnimatorState& s = controller->layers[layer].states[run.state];
    // The normalized time is not wrapped: 2.5 s into a 1 s clip reads 2.5, whether it loops or
    // not. Its whole part counts the completed passes.
    return {s.hash, run.time / s.clip->length, s.clip->length};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerRun& run = layers_[layer];
    const AnimatorState& s = controller->layers[layer].states[run.next];
    return {s.hash, run.nextTime / s.clip->length, s.clip->length};
}

const std::string& Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return kNoState;
    // During a transition this is still the state being left.
    return controller->layers[layer].states[layers_[layer].state].name;
}

// Returns the first transition that may be taken, or null. A fromIndex of -1 stands for any state.
// A transition without conditions holds as soon as its exit time allows.
const AnimatorTransition* Animator::FindTransition(size_t l, int from, float time) const {
    const AnimatorLayer& layer = controller->layers[l];
    const float normalized = time / layer.states[from].clip->length;
    // Any-state transitions first, then the state's own, each in listed order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : layer.transitions) {
            if (pass == 0 ? t.fromIndex != -1 : t.fromIndex != from) continue;
            if (pass == 0 && t.toIndex == from && !t.canTransitionToSelf) continue;
            // A negative exit time means no waiting. Otherwise, in a 2 s clip an exit time of 0.8
            // holds from 1.6 s on, and in later loops too, since the time is not wrapped.
            if (t.exitTime >= 0 && normalized < t.exitTime) continue;
            bool holds = true;
            for (const AnimatorCondition& c : t.conditions) {
                const float v = values_[c.parameterIndex];
                switch (c.kind) {
                    case AnimatorCondition::Mode::If: holds = v != 0; break;
                    case AnimatorCondition::Mode::IfNot: holds = v == 0; break;
                    case AnimatorCondition::Mode::Greater: holds = v > c.threshold; break;
                    case AnimatorCondition::Mode::Less: holds = v < c.threshold; break;
                }
                if (!holds) break;
            }
            if (holds) return &t;
        }
    }
    return nullptr;
}

// Parameters are shared and layers advance in order, so a trigger used by layer 0 already reads 0
// when layer 1 looks for its transitions.
void Animator::Take(LayerRun& run, const AnimatorTransition& t) {
    // The triggers that let it through are used up.
    for (const AnimatorCondition& c : t.conditions)
        if (controller->parameters[c.parameterIndex].kind == AnimatorParameterType::Trigger) values_[c.parameterIndex] = 0;
    if (t.duration <= 0) {
        run.state = t.toIndex;
        run.time = 0;
        run.next = -1;
    } else {
        // The old state stays current and keeps playing while the new one fades in; Advance makes
        // the switch when the blend is complete.
        run.next = t.toIndex;
        run.nextTime = 0;
        run.blend = 0;
        run.duration = t.duration;
    }
}

void Animator::Advance(float dt) {
    if (!EnsureBound()) return;
    const float d = dt * speed;
    // Also true for a negative or NaN step. Transitions are not examined here, so a trigger set
    // during a pause waits until time moves again.
    if (!(d > 0)) {
        // Frozen (paused, or speed 0): only a pose not yet written is written.
        if (dirty_) WritePose();
        return;
    }
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        const AnimatorLayer& layer = controller->layers[l];
        run.time += d * layer.states[run.state].speed;
        if (run.next >= 0) {
            run.nextTime += d * layer.states[run.next].speed;
            // The fade runs at the animator's speed, whatever the speeds of the two states.
            run.blend += d;
            // The new state keeps the time it has already played, so its motion does not restart
            // when the fade ends.
            if (run.blend >= run.duration) {
                run.state = run.next;
                run.time = run.nextTime;
                run.next = -1;
            }
        }
        if (run.next < 0) {
            // One transition at most is taken per layer and call, so a chain of instant
            // transitions needs one call for each, and a loop of them cannot hang the frame.
            if (const AnimatorTransition* t = FindTransition(l, run.state, run.time)) Take(run, *t);
        } else if (const AnimatorTransition* t = FindTransition(l, run.next, run.nextTime)) {
            // The state being entered may leave at once: it counts as reached,
            // and the new transition starts from it.
            run.state = run.next;
            run.time = run.nextTime;
            run.next = -1;
            Take(run, *t);
        }
    }
    WritePose();
}

void Animator::LateUpdate() { Advance(GetEngine().GetClock().DeltaTime()); }

// ---- pose ------------------------------------------------------------------------------

void Animator::SamplePose(size_t l, int state, float time, std::vector<LocalPose>& into) {
    // Starting from rest keeps values of an earlier state from lingering on transforms this state
    // does not key.
    for (size_t c = 0; c < channels_.size(); ++c) into[c] = channels_[c].rest;
    const AnimationClip& clip = *controller->layers[l].states[state].clip;
    const float t = clip.LocalTime(time);
    const std::vector<int>& map = TrackChannels(l, state);
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i] >= 0) clip.Sample(i, t, into[map[i]]);
}

void Animator::MarkKeyed(size_t l, int state) {
    for (int c : TrackChannels(l, state))
        if (c >= 0) keyed_[c] = 1;
}

void Animator::WritePose() {
    dirty_ = false;
    if (channels_.empty()) return;
    for (size_t l = 0; l < layers_.size(); ++l) {
        const LayerRun& run = layers_[l];
        SamplePose(l, run.state, run.time, a_);
        if (run.next >= 0) {
            SamplePose(l, run.next, run.nextTime, b_);
            // A fade of 0.2 s that has run 0.05 s gives 0.25.
            const float w = run.duration > 0 ? std::clamp(run.blend / run.duration, 0.0f, 1.0f) : 1.0f;
            for (size_t c = 0; c < channels_.size(); ++c) a_[c] = Blend(a_[c], b_[c], w);
        }
        if (l == 0) {
            // The first layer is the base and its weight is not used. Swapping avoids a copy; what
            // lands in a_ is overwritten by the next layer's sampling.
            out_.swap(a_);
            continue;
        }
        // A later layer lays its pose over the ones before, on the transforms it keys.
        std::fill(keyed_.begin(), keyed_.end(), uint8_t{0});
        // Both states of a transition count, so a transform keyed by only one of them fades to or
        // from its rest pose. Marks are per transform, not per property: a track with only
        // rotation also lays the rest position and scale over the earlier layers.
        MarkKeyed(l, run.state);
        if (run.next >= 0) MarkKeyed(l, run.next);
        const float weight = std::clamp(controller->layers[l].weight, 0.0f, 1.0f);
        for (size_t c = 0; c < channels_.size(); ++c)
            if (keyed_[c]) out_[c] = Blend(out_[c], a_[c], weight);
    }
    // Every channel is written each time, so other changes to the local pose of these transforms
    // last only until the next write.
    for (size_t c = 0; c < channels_.size(); ++c) {
        Transform& t = *channels_[c].transform;
        t.SetLocalPosition(out_[c].position);
        t.SetLocalRotation(out_[c].rotation);
        t.SetLocalScale(out_[c].scale);
    }
}

}  // namespace engine
