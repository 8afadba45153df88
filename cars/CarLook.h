#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"

namespace engine {
class TrailRenderer;
}

namespace Cars {

class CarController;

// How a car looks beyond its meshes: the colour of its highlight renderers
// (the jump-target highlight and the preview's locked and unlocked tints)
// and the skid trails under its skid-mark object.
class CarLook final : public engine::Component, public UpdateSys::IUpdatable {
public:
    // Colouring of the car's highlight renderers through the material block cache.
    void SetColor(const glm::vec4& c, bool isLockedCar);
    void ResetColor();
    // The jump-target highlight: applied once until un-highlighted.
    void Highlight();
    void UnHighlight();
    bool IsHighlighted() const { return m_Highlighted; }
    // Starts or stops laying skid marks. Marks already on the road stay and
    // fade with age; the skid-mark object shows from the first mark until the
    // last one has faded (or the car goes back to its pool).
    void ShowSkidmarks(bool shown);
    // The car is laying skid marks.
    bool IsLayingSkidmarks() const { return m_Laying; }
    // Empties every skid trail and hides the marks, so a car taken again from
    // its pool starts without the marks of its last ride.
    void ClearSkidTrails();

    // Registered while marks fade: hides the skid-mark object once they have.
    void OnSystemUpdate(float deltaTime) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    CarController* m_Car = nullptr;
    bool m_Highlighted = false;
    bool m_Laying = false;
    std::vector<engine::TrailRenderer*> m_SkidTrails;
};

}  // namespace Cars
