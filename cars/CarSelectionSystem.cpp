#include "cars/CarSelectionSystem.h"

#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "flow/Hub.h"
#include "cars/CarData.h"
#include "cars/CarDataList.h"
#include "progression/PlayerProfile.h"

namespace Profile {

using GM::Hub;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarSelectionSystem>("CarSelectionSystem")
                     .Field("_initialCar", &CarSelectionSystem::_initialCar)
                     .Field("_allCarsList", &CarSelectionSystem::_allCarsList));

void CarSelectionSystem::Awake() {
    if (!_initialCar || !_allCarsList)
        throw engine::ContentError(LogPrefix() + "needs _initialCar and _allCarsList");
    // The first moment the catalogue is known, before anything unlocks: an
    // unlock order as long as the unlocked set but not its ids once each (an
    // id twice) is brought in line with the set. A shorter order is a record
    // from before the order was kept: the car carousel mends that one, with
    // the task targets, and loads the scene again.
    if (PlayerProfile::UnlockedCarsList().Count() >= PlayerProfile::UnlockedCars().Count()) {
        std::vector<std::string> catalogueOrder;
        catalogueOrder.reserve(_allCarsList->AllCars().size());
        for (const Data::CarData* car : _allCarsList->AllCars())
            if (car) catalogueOrder.push_back(car->Id());
        PlayerProfile::RebuildUnlockedList(catalogueOrder);
    }
    PlayerProfile::UnlockCar(_initialCar->Id());
    Hub::SelectCar.Subscribe([this](const std::string& id) { SelectCar(id); }).AddTo(*this);
    Hub::CurrentCarChanged.Subscribe([this](const std::string& id) { SetupCar(id); }).AddTo(*this);
    Hub::CarUnlocked.Subscribe([this](const std::string& id) { UnlockCar(id); }).AddTo(*this);
    Hub::UnlockAllCars.Subscribe([this] { UnlockAllCars(); }).AddTo(*this);
}

void CarSelectionSystem::Start() { SetupInitialCar(); }

void CarSelectionSystem::SetupInitialCar() {
    const std::string id = PlayerProfile::CurrentCar().empty() ? _initialCar->Id() : PlayerProfile::CurrentCar();
    PlayerProfile::SetCurrentCar(id);
}

void CarSelectionSystem::SetupCar(const std::string& id) { Hub::SetupSpawnCar.Fire(_allCarsList->GetCarById(id)); }

void CarSelectionSystem::SelectCar(const std::string& id) { PlayerProfile::SetCurrentCar(id); }

void CarSelectionSystem::UnlockCar(const std::string& id) { PlayerProfile::UnlockCar(id); }

void CarSelectionSystem::UnlockAllCars() {
    for (Data::CarData* car : _allCarsList->AllCars())
        if (car) PlayerProfile::UnlockCar(car->Id());
}

}  // namespace Profile
