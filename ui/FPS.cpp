#include "ui/FPS.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "ui/DecimalText.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<FPS>("FPS")
                     .Field("_text", &FPS::_text)
                     .Field("_show", &FPS::_show));

void FPS::Awake() {
    if (!_text) _text = GetSceneObject().GetComponent<engine::Text>();
    if (!Shown()) GetSceneObject().SetActive(false);
}

void FPS::Update() {
    const auto& clock = GetEngine().GetClock();
    Tick(clock.DeltaTime(), clock.UnscaledDeltaTime());
}

void FPS::Tick(float scaled, float unscaled) {
    timer += scaled;
    // A frame of no real time has no rate; it is left out of the mean.
    if (unscaled > 0) {
        current = std::trunc(1.0f / unscaled);
        cash += current;
        ++count;
    }
    if (timer < kRefresh) return;
    // The default rounding mode sends halves to the even neighbour.
    if (engine::Text* text = _text.Get(); text && count > 0)
        SetDecimal(text->text, static_cast<int>(std::nearbyint(cash / static_cast<float>(count))));
    timer = 0;
    cash = 0;
    count = 0;
}

}  // namespace UI
