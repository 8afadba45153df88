#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class TrailRenderer;
}

namespace Cars {

class CarController;

// How a car looks beyond its meshes: the colour of its highlight renderers
// (the jump-target highlight and the preview's locked and unlocked tints)
// and the skid trails under its skid-mark object.
class CarLook final : public engine::Component {
public:
    // Colouring of the car's highlight renderers through the material block cache.
    void SetColor(const glm::vec4& c, bool isLockedCar);
    void ResetColor();
    // The jump-target highlight: applied once until un-highlighted.
    void Highlight();
    void UnHighlight();
    bool IsHighlighted() const { return m_Highlighted; }
    // Shows or hides the skid-mark object.
    void ShowSkidmarks(bool shown) const;
    // Empties every skid trail, so a car taken again from its pool starts
    // without the marks of its last ride.
    void ClearSkidTrails();

protected:
    void Awake() override;

private:
    CarController* m_Car = nullptr;
    bool m_Highlighted = false;
    std::vector<engine::TrailRenderer*> m_SkidTrails;
};

}  // namespace Cars
