#pragma once
#include <cstdint>

namespace engine {
class Collider;
}

namespace Cars {

class CarController;

// Counts contacts between two cars that nobody rides (traffic crashing into
// traffic), for the report and the tests. One contact is seen several times:
// each car's crash trigger touches both the other car's body and its mover,
// and a car the player has left stays in place after a crash. A pair of cars
// is therefore counted once per second of game time.
class TrafficCrashLog {
public:
    // Called by a car without the player when its crash trigger touches col.
    // Counts when col belongs to another car in service that nobody rides.
    static void Note(const CarController& car, const engine::Collider& col, double gameTime);
    // Called by the player's car when its crash trigger touches col, before
    // the character is thrown off. The other car's trigger reports the same
    // contact, maybe after the throw, when nobody rides either car any more:
    // the pair is remembered so that report is not counted as traffic's.
    static void NoteRiddenCrash(const CarController& ridden, const engine::Collider& col, double gameTime);
    // Contacts counted since the program started (or the last reset).
    static int64_t Count() { return s_Count; }
    // Of those, the contacts with a car the player has ridden and left: it
    // stands where the player jumped off.
    static int64_t CountWithLeftCars() { return s_WithLeftCars; }
    static void ResetForTests();

private:
    static inline int64_t s_Count = 0;
    static inline int64_t s_WithLeftCars = 0;
};

}  // namespace Cars
