#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}

namespace UI {

// The bar over a car that is being stolen. It has no behaviour of its own:
// the car shows its root and bar when a steal starts, empties the two fill
// images over FillDuration seconds and shows the done mark when the steal
// completes. The widget is a screen-space canvas of the car's own, its
// rectangle kept over the roof by a world anchor; each fill image's amount is
// passed on to the Image drawn on its object.
class StealProgressBar final : public engine::Component {
public:
    // An image that is drawn filled to FillAmount (0 empty, 1 full).
    struct FillImage {
        engine::Ref<engine::SceneObject> _image;
        float _fillAmount = 1;

        float FillAmount() const { return _fillAmount; }
        // Kept within [0, 1], as an image cannot be filled beyond either end;
        // anything that is not a number reads as empty.
        void SetFillAmount(float amount);
    };

    engine::Ref<engine::SceneObject> _prefab;       // the widget's root object
    engine::Ref<engine::SceneObject> _progressBar;  // the bar, shown while the steal runs
    engine::Ref<engine::SceneObject> _imageDone;    // the done mark
    FillImage _fillCarImage;
    FillImage _fillLineImage;
    float _fillDuration = 0;  // seconds the bar takes to run out

    engine::SceneObject* Prefab() const { return _prefab.Get(); }
    void SetPrefab(engine::SceneObject* o) { _prefab = o; }
    engine::SceneObject* ProgressBar() const { return _progressBar.Get(); }
    void SetProgressBar(engine::SceneObject* o) { _progressBar = o; }
    engine::SceneObject* ImageDone() const { return _imageDone.Get(); }
    void SetImageDone(engine::SceneObject* o) { _imageDone = o; }
    FillImage& FillCarImage() { return _fillCarImage; }
    const FillImage& FillCarImage() const { return _fillCarImage; }
    FillImage& FillLineImage() { return _fillLineImage; }
    const FillImage& FillLineImage() const { return _fillLineImage; }
    float FillDuration() const { return _fillDuration; }
    void SetFillDuration(float seconds) { _fillDuration = seconds; }
};

}  // namespace UI
