/*
 * Keeps the list of car instances and turns the hub's signals into work on them. The first Join
 * subscribes and the last Leave unsubscribes, so the handlers are there only while some car is. A
 * car with something to undo puts itself on a waiting list, which the next InputUnTap takes over
 * and works through. Slow motion acts on the engine clock instead of on the cars, and the
 * profile's flag keeps it from being applied or reset twice.
 */
#include "cars/CarFleet.h"

#include <algorithm>

#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/CarObserver.h"
#include "cars/CarSteal.h"
#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"

namespace Cars {

using GM::Hub;
using Profile::PlayerProfile;

namespace {

constexpr float kBaseFixedStep = 0.02f;

std::vector<SignalsFramework::Subscription>& Subscriptions() {
    static std::vector<SignalsFramework::Subscription> subs;
    return subs;
}

}  // namespace

void CarFleet::Join(CarController& car) {
    // Tested before the car is added, since an empty list is what marks the first car.
    if (s_Cars.empty()) Subscribe();
    s_Cars.push_back(&car);
}

void CarFleet::Leave(CarController& car) {
    std::erase(s_Cars, &car);
    std::erase(s_UndoOnRelease, &car);
    // Blanked, not erased: a car may leave while OnInputUnTap is looping over this list, and
    // erasing would shift the entries under the loop.
    std::replace(s_Releasing.begin(), s_Releasing.end(), &car, static_cast<CarController*>(nullptr));
    if (s_Cars.empty()) Unsubscribe();
}

void CarFleet::UndoOnRelease(CarController& car) {
    // A car that asks twice before the release is still told once.
    if (std::find(s_UndoOnRelease.begin(), s_UndoOnRelease.end(), &car) == s_UndoOnRelease.end())
        s_UndoOnRelease.push_back(&car);
}

void CarFleet::Unwatch(const CarObserver* observer) {
    if (s_Observer == observer) s_Observer = nullptr;
}

glm::vec3 CarFleet::ObserverPosition() { return s_Observer ? s_Observer->Position() : glm::vec3(0.0f); }

void CarFleet::ResetForTests() {
    Unsubscribe();
    s_Cars.clear();
    s_UndoOnRelease.clear();
    s_Releasing.clear();
    s_Observer = nullptr;
}

void CarFleet::Subscribe() {
    auto& subs = Subscriptions();
    subs.push_back(Hub::SetSlowMotion.Subscribe([] { OnSetSlowMotion(); }));
    subs.push_back(Hub::SlowMotionReset.Subscribe([] { OnSlowMotionReset(); }));
    subs.push_back(Hub::InputUnTap.Subscribe([] { OnInputUnTap(); }));
    subs.push_back(Hub::CarUnlocked.Subscribe([](const std::string&) { OnCarUnlocked(); }));
    subs.push_back(Hub::LevelCleanUp.Subscribe([] { OnLevelCleanUp(); }));
    s_UndoOnRelease.reserve(8);
    s_Releasing.reserve(8);
}

void CarFleet::Unsubscribe() {
    for (auto& s : Subscriptions()) s.Dispose();
    Subscriptions().clear();
}

// The earliest-created car's factor is the one used.
void CarFleet::OnSetSlowMotion() {
    if (s_Cars.empty() || PlayerProfile::SlowMotion()) return;
    const CarController& first = *s_Cars.front();
    engine::Clock& clock = first.GetEngine().GetClock();
    clock.SetTimeScale(first._slowdownFactor);
    // The fixed step shrinks with the time scale, so physics steps keep their rate in real time: a
    // factor of 0.05 gives 0.05 * 0.02 = 0.001.
    clock.SetFixedDeltaTime(clock.TimeScale() * kBaseFixedStep);
    PlayerProfile::SetSlowMotion(true);
}

void CarFleet::OnSlowMotionReset() {
    if (s_Cars.empty() || !PlayerProfile::SlowMotion()) return;
    engine::Clock& clock = s_Cars.front()->GetEngine().GetClock();
    clock.SetTimeScale(1.0f);
    clock.SetFixedDeltaTime(kBaseFixedStep);
    PlayerProfile::SetSlowMotion(false);
}

// The tutorial flag is read again before each firing, so if the tutorial gets done during the
// first one, the remaining cars fire nothing.
void CarFleet::OnInputUnTap() {
    // The tutorial has always heard this once per car instance.
    for (size_t i = 0, n = s_Cars.size(); i < n && !PlayerProfile::IsTutorialDone(); ++i) Hub::FiveStepOff.Fire();
    // Only cars that have something to undo are told; for every other car
    // the release would change nothing.
    s_Releasing.swap(s_UndoOnRelease);
    // The waiting list is emptied before any car is told, so a car that registers again from
    // within OnRelease waits for the next release.
    s_UndoOnRelease.clear();
    for (CarController* car : s_Releasing)
        if (car) car->Steal().OnRelease();
    s_Releasing.clear();
}

void CarFleet::OnCarUnlocked() {
    for (CarController* car : s_Cars) {
        const Data::CarData* data = car->_carData;
        if (data && data->IsUnlocked())
            if (engine::SceneObject* label = car->_newCarLabel.Get()) label->SetActive(false);
    }
}

void CarFleet::OnLevelCleanUp() {
    for (CarController* car : s_Cars) car->Steal().OnLevelCleanUp();
}

}  // namespace Cars
