#pragma once
#include <string>

#include "road/GenericLink.h"

namespace Cars {
class CarController;
}

namespace Levels {

// A car's place in a lane row's chain. Every car has two: its lane holder's
// active link and old link. Caches the cars of its neighbour links.
class CarLink final : public GenericLink {
public:
    std::string m_LinkId;  // editor label; never read

    Cars::CarController* Next() const { return m_Next; }
    Cars::CarController* Current() const { return m_Current; }
    Cars::CarController* Prev() const { return m_Prev; }
    float MaxSpeed() const;

    float CurrentSpeed() const override;
    glm::vec3 Position() const override;
    Bounds GetBounds() const override;
    void OnAfterLink() override { TryGetCars(); }
    CarLink* AsCarLink() override { return this; }

    // Takes over other's place in its chain; other keeps its own pointers.
    void Copy(CarLink* other);
    void TryGetCars();

protected:
    void Awake() override;

private:
    Cars::CarController* m_Next = nullptr;
    Cars::CarController* m_Current = nullptr;
    Cars::CarController* m_Prev = nullptr;
};

}  // namespace Levels
