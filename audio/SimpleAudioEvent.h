#pragma once
#include <vector>

#include "audio/AudioEvent.h"
#include "cars/RangedFloat.h"

namespace engine {
class AudioClip;
}

namespace Audio {

// An event that picks one of its clips at random (never the previous one
// when the caller passes its index back) with a volume and pitch drawn from
// their ranges.
class SimpleAudioEvent final : public AudioEvent {
public:
    std::vector<engine::AudioClip*> Clips;
    Data::RangedFloat Volume{0.95f, 1, 0, 1};
    Data::RangedFloat Pitch{1, 1, 0, 2};

    float TotalLength() const override;
    int Play(AudioObject& audioObject, int nonRepeatIndex, bool play) override;
    int Play(engine::AudioSource& source, int nonRepeatIndex, bool play) override;
    void PlayExact(engine::AudioSource& source, int index) override;
    void Stop(engine::AudioSource& source) override;
    float SampleVolume() override;
    // Loop, priority, output, spatial blend and a pitch drawn from its range.
    void SetupSource(engine::AudioSource& source);

private:
    std::vector<int> _nonRepeatingBuffer;  // kept between plays: picking allocates nothing once grown
};

}  // namespace Audio
