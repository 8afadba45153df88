#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Asset.h"
#include "progression/ICarCatalogue.h"

namespace Data {

class CarData;

// The catalogue: every car model in display order, resolved by id.
class CarDataList final : public engine::Asset, public ICarCatalogue {
public:
    std::vector<CarData*> _allCars;

    const std::vector<CarData*>& AllCars() const { return _allCars; }
    int TotalCarCount() const { return static_cast<int>(_allCars.size()); }
    // The car with that id, or none. Builds the lookup on first use; a later
    // car with the same id wins.
    CarData* GetCarById(const std::string& id);
    void InitLookup();

    int CarCount() const override { return TotalCarCount(); }
    const ITaskCar* CarAt(int index) const override;

private:
    std::unordered_map<std::string, CarData*> _lookup;
    bool _hasLookup = false;
};

}  // namespace Data
