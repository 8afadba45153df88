#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace Data {
class CarData;
class CarDataList;
}  // namespace Data

namespace Profile {

// Keeps the unlocked cars, the profile's current car and the car the player
// will be spawned on consistent.
class CarSelectionSystem final : public engine::Component {
public:
    Data::CarData* _initialCar = nullptr;     // required
    Data::CarDataList* _allCarsList = nullptr;  // required

    void SetupInitialCar();
    void SetupCar(const std::string& id);
    void SelectCar(const std::string& id);
    void UnlockCar(const std::string& id);
    void UnlockAllCars();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Profile
