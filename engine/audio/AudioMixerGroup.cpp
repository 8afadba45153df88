#include "engine/audio/AudioMixerGroup.h"

#include "engine/content/TypeRegistry.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Asset<AudioMixerGroup>("AudioMixerGroup")
                     .Field("_volume", &AudioMixerGroup::_volume)
                     .Field("_parent", &AudioMixerGroup::_parent));

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1;
    int depth = 0;
    // A loop in the parents (a content slip) stops at a sane depth.
    for (const AudioMixerGroup* g = this; g && depth < 16; g = g->_parent, ++depth) gain *= g->_volume;
    return gain;
}

}  // namespace engine
