#pragma once
#include "engine/content/Asset.h"

namespace engine {

// A gain bus: every source routed to it is scaled by its volume and by the
// volumes of its parents (music and effects under master). Changes apply
// to playing sources at the end of the frame.
class AudioMixerGroup final : public Asset {
public:
    float _volume = 1;  // linear gain, 0..1
    AudioMixerGroup* _parent = nullptr;

    float Volume() const { return _volume; }
    void SetVolume(float v) { _volume = v < 0 ? 0 : v; }
    // Volume times every parent's volume.
    float EffectiveGain() const;
};

}  // namespace engine
