#pragma once
#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace Audio {

class AudioEvent;
class AudioObject;

// The one-call way to play an event: an emitter from the auto pooler's
// emitter pool, configured by the event and started. Nothing (nullptr) when
// the event, the pooler or its emitter template is missing.
class AudioEventExt {
public:
    static AudioObject* AutoPoolAS(const AudioEvent* ae, const glm::vec3& position, engine::Transform* parent);
    // clipIndex receives the picked clip's index (pass it back as prevIndex
    // next time so the same clip does not play twice in a row).
    static AudioObject* PoolPlay(AudioEvent* ae, const glm::vec3& position, int& clipIndex,
                                 engine::Transform* parent = nullptr, float loopingTimeout = 0, bool fit = false,
                                 float fitDuration = 0, int prevIndex = -1);
    // At the parent's position, parented to it.
    static AudioObject* PoolPlay(AudioEvent* ae, engine::Transform* parent, int& clipIndex, float loopingTimeout = 0,
                                 bool fit = false, float fitDuration = 0, int prevIndex = -1);
    // Plays once at the world origin, flat, no parent.
    static AudioObject* PoolPlay(AudioEvent* ae);
};

}  // namespace Audio
