/*
 * Gets an emitter from the auto pooler and starts an event on it. The PoolPlay overloads end in
 * the one that takes a position and a parent, which fetches the emitter, lets the event set up its
 * source and leaves the start to Initialize. Without an emitter the call ends there and clipIndex
 * keeps the caller's value.
 */
#include "audio/AudioEventExt.h"

#include "audio/AudioEvent.h"
#include "audio/AudioObject.h"
#include "core/pooling/PoolingExt.h"
#include "engine/scene/Transform.h"

namespace Audio {

AudioObject* AudioEventExt::AutoPoolAS(const AudioEvent* ae, const glm::vec3& position, engine::Transform* parent) {
    Pooling::AutoPooler* pooler = Pooling::PoolingExt::GetAutoPooler();
    if (!ae || !pooler || !pooler->AudioObjectPrefab) return nullptr;
    // Without a parent the emitter stays under the pool's holder, like every pooled effect.
    if (!parent) return pooler->InstantiateFromPool<AudioObject>(pooler->AudioObjectPrefab, position);
    return pooler->InstantiateFromPool<AudioObject>(pooler->AudioObjectPrefab, position, parent, true);
}

AudioObject* AudioEventExt::PoolPlay(AudioEvent* ae, const glm::vec3& position, int& clipIndex,
                                     engine::Transform* parent, float loopingTimeout, bool fit, float fitDuration,
                                     int prevIndex) {
    AudioObject* ao = AutoPoolAS(ae, position, parent);
    if (!ao) return nullptr;
    // Written on every play, since a reused emitter would otherwise keep the limit of its last
    // sound.
    ao->LoopingDurationTimeLimit = loopingTimeout;
    // With false the source is set up but not started. Initialize reads the source's pitch, so
    // this has to come first.
    clipIndex = ae->Play(*ao, prevIndex, false);
    ao->Initialize(ae, fit, fitDuration);
    return ao;
}

AudioObject* AudioEventExt::PoolPlay(AudioEvent* ae, engine::Transform* parent, int& clipIndex, float loopingTimeout,
                                     bool fit, float fitDuration, int prevIndex) {
    const glm::vec3 at = parent ? parent->Position() : glm::vec3(0);
    return PoolPlay(ae, at, clipIndex, parent, loopingTimeout, fit, fitDuration, prevIndex);
}

AudioObject* AudioEventExt::PoolPlay(AudioEvent* ae) {
    int clipIndex = -1;
    return PoolPlay(ae, glm::vec3(0), clipIndex);
}

}  // namespace Audio
