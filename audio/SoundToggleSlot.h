#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Template;
}

namespace Audio {

class SoundToggle;

// Where a panel shows the sound switch: at creation it makes one toggle from
// the template as its only child and stretches it over its own rectangle, so
// the panel's layout decides where and how large the switch stands while
// the control's look lives in one template.
class SoundToggleSlot final : public engine::Component {
public:
    engine::Template* _template = nullptr;  // required: makes a SoundToggle

    SoundToggle* Toggle() const { return _toggle; }

protected:
    void Awake() override;

private:
    SoundToggle* _toggle = nullptr;
};

}  // namespace Audio
