#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}

namespace UI {

// Something shown in the world under a screen: a root object switched on
// and off with it. At creation it initialises, at start it shows.
class Preview : public engine::Component {
public:
    engine::Ref<engine::SceneObject> _root;  // shown and hidden with the preview
    bool IsActive = false;

    virtual void Init() {}
    virtual void Show();
    virtual void Hide();

protected:
    void Awake() override { Init(); }
    void Start() override { Show(); }
};

}  // namespace UI
