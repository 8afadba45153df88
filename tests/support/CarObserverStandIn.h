#pragma once
#include <glm/glm.hpp>

#include "cars/CarFleet.h"
#include "cars/CarObserver.h"

namespace Tests {

// Stands in for the character as the point the cars measure their activity
// radius from, for tests that drive traffic without one. A character that
// awakes later watches its own; calling this again takes over once more.
inline void SetCarObserver(const glm::vec3& p) {
    static Cars::CarObserver observer;
    observer.SetPosition(p);
    Cars::CarFleet::Watch(&observer);
}

}  // namespace Tests
