#pragma once
#include "engine/scene/Component.h"

namespace Audio {

class AudioEvent;

// Plays its event (the click) whenever the button on its object is clicked.
class ButtonSound final : public engine::Component {
public:
    AudioEvent* _audioEvent = nullptr;

protected:
    void Awake() override;
};

}  // namespace Audio
