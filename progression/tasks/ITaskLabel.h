#pragma once

namespace engine {
class Image;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace Data {

// The widget a task writes to during a run: the task sentence in three parts,
// the counter (current value, separator, target), the reward, a ring that
// fills with the progress, the default icon and the anchor for a car model.
// Any part may be missing; writers check.
class ITaskLabel {
public:
    virtual engine::SceneObject* Prefab() const = 0;
    virtual engine::Text* TextTaskPartOne() const = 0;
    virtual engine::Text* TextTaskPartTwo() const = 0;
    virtual engine::Text* TextTaskPartThree() const = 0;
    virtual engine::Image* ImageDefault() const = 0;
    virtual engine::Transform* ImgCar() const = 0;
    virtual engine::Image* FillCircleImage() const = 0;
    virtual engine::Text* TextCurrentValue() const = 0;
    virtual engine::Text* TextSpace() const = 0;
    virtual engine::Text* TextDesiredValue() const = 0;
    virtual engine::Text* TaskCurrencyValue() const = 0;
    // The desired-value text's width in canvas units (it widens while the
    // distance task shows its running figure there).
    virtual void SetDesiredValueWidth(float width) = 0;

protected:
    ~ITaskLabel() = default;
};

}  // namespace Data
