#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/tasks/ITaskLabel.h"

namespace UI {

// The task label shown during a run: the task sentence in three parts set
// side by side on one line, a ring that fills with the progress around an
// icon (or the car to steal), the counter and the reward. The tasks write
// into its parts; it lays the sentence out again whenever a part changes.
class TaskLabel final : public engine::Component, public Data::ITaskLabel {
public:
    // ---- "Components" ----
    engine::Ref<engine::SceneObject> _prefab;
    engine::Ref<engine::Text> _textTaskPartOne, _textTaskPartTwo, _textTaskPartThree;
    // ---- "Icon Components" ----
    engine::Ref<engine::Image> _imageDefault;
    engine::Ref<engine::SceneObject> _coinPrefab;
    engine::Ref<engine::Transform> _imgCar;
    engine::Ref<engine::Image> _fillCircleImage;
    engine::Ref<engine::Text> _textCurrentValue, _textSpace, _textDesiredValue;
    engine::Ref<engine::Text> _taskCurrencyValue;
    float _partGap = 14;  // canvas units between the sentence's parts

    TaskLabel() {
        UseEngineCallbacks(kUpdate);
        // Room for the longest part, so a new task's sentence is compared and
        // kept without allocating.
        for (std::string& laid : m_Laid) laid.reserve(kLaidRoom);
    }

    engine::SceneObject* Prefab() const override { return _prefab.Get(); }
    engine::Text* TextTaskPartOne() const override { return _textTaskPartOne.Get(); }
    engine::Text* TextTaskPartTwo() const override { return _textTaskPartTwo.Get(); }
    engine::Text* TextTaskPartThree() const override { return _textTaskPartThree.Get(); }
    engine::Image* ImageDefault() const override { return _imageDefault.Get(); }
    engine::SceneObject* CoinPrefab() const { return _coinPrefab.Get(); }
    void SetCoinPrefab(engine::SceneObject* coin) { _coinPrefab = coin; }
    engine::Transform* ImgCar() const override { return _imgCar.Get(); }
    engine::Image* FillCircleImage() const override { return _fillCircleImage.Get(); }
    engine::Text* TextCurrentValue() const override { return _textCurrentValue.Get(); }
    engine::Text* TextSpace() const override { return _textSpace.Get(); }
    engine::Text* TextDesiredValue() const override { return _textDesiredValue.Get(); }
    engine::Text* TaskCurrencyValue() const override { return _taskCurrencyValue.Get(); }
    void SetDesiredValueWidth(float width) override;

    // Sets the three parts side by side, centred on the sentence's row.
    void LayoutSentence();

protected:
    void Update() override;

private:
    static constexpr size_t kLaidRoom = 64;
    std::string m_Laid[3];
    float m_LaidSize[3] = {-1, -1, -1};
};

}  // namespace UI
