#pragma once
#include <glm/glm.hpp>

namespace Cars {

// The point the cars measure their activity radius from: the character's
// position. Whoever owns one (the character) publishes it to the fleet with
// CarFleet::Watch and keeps its position current.
class CarObserver {
public:
    const glm::vec3& Position() const { return m_Position; }
    void SetPosition(const glm::vec3& p) { m_Position = p; }

private:
    glm::vec3 m_Position{0.0f};
};

}  // namespace Cars
