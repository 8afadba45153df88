/*
 * Registers the catalogue's car list and finds cars in it by id, through a map built on demand, or
 * by position.
 */
#include "cars/CarDataList.h"

#include "engine/content/TypeRegistry.h"
#include "cars/CarData.h"

namespace Data {

LR_REGISTER_TYPE(engine::TypeRegistry::Asset<CarDataList>("CarDataList").Field("_allCars", &CarDataList::_allCars));

void CarDataList::InitLookup() {
    _lookup.clear();
    for (CarData* car : _allCars)
        if (car) _lookup[car->Id()] = car;
    // Cars added to the list after this stay unknown to GetCarById until InitLookup runs again.
    _hasLookup = true;
}

CarData* CarDataList::GetCarById(const std::string& id) {
    if (!_hasLookup) InitLookup();
    auto it = _lookup.find(id);
    return it == _lookup.end() ? nullptr : it->second;
}

}  // namespace Data

namespace Data {

const ITaskCar* CarDataList::CarAt(int index) const {
    if (index < 0 || index >= TotalCarCount()) return nullptr;
    return _allCars[static_cast<size_t>(index)];
}

}  // namespace Data
