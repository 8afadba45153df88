#pragma once
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace Cars {

class CarController;
class CarObserver;

// Every car instance in existence, pooled ones too, in creation order, and
// the one subscriber that answers the game-wide signals on their behalf, so
// a signal costs one handler however many cars there are:
//   SetSlowMotion / SlowMotionReset  the engine's time scale and fixed step,
//       with the slow-down factor of the earliest-created car;
//   InputUnTap  the cars with a steal or a skid to undo (in practice the
//       one the player rides) stop it; while the tutorial is not done the
//       tutorial hears FiveStepOff once per car instance;
//   CarUnlocked, LevelCleanUp  each car's label and bar.
// It also hands the cars the observer they measure their activity radius from.
class CarFleet {
public:
    static void Join(CarController& car);
    static void Leave(CarController& car);
    static size_t Count() { return s_Cars.size(); }

    // The car has something to undo when the touch is released (a steal
    // running, a skid); it is told at the next InputUnTap.
    static void UndoOnRelease(CarController& car);

    // The observer the cars measure from, (0, 0, 0) without one. The last one
    // watched counts; unwatching another changes nothing.
    static void Watch(const CarObserver* observer) { s_Observer = observer; }
    static void Unwatch(const CarObserver* observer);
    static glm::vec3 ObserverPosition();

    // Forgets every car, the observer and the subscriptions (tests that reset
    // the hub between cases).
    static void ResetForTests();

private:
    static void Subscribe();
    static void Unsubscribe();
    static void OnSetSlowMotion();
    static void OnSlowMotionReset();
    static void OnInputUnTap();
    static void OnCarUnlocked();
    static void OnLevelCleanUp();

    static inline std::vector<CarController*> s_Cars;
    static inline std::vector<CarController*> s_UndoOnRelease;
    static inline std::vector<CarController*> s_Releasing;
    static inline const CarObserver* s_Observer = nullptr;
};

}  // namespace Cars
