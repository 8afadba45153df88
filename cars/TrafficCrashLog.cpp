/*
 * Reduces each contact to an ordered pair of cars with its game time and checks that pair against
 * a ring of the 16 recorded last. Note filters, checks, records and counts, while NoteRiddenCrash
 * only records, so it must run before the other car's Note to keep that report out of the totals.
 * The ring's car pointers are compared but not dereferenced.
 */
#include "cars/TrafficCrashLog.h"

#include <array>
#include <cstddef>
#include <utility>

#include "core/util/ComponentLookup.h"
#include "cars/CarController.h"

namespace Cars {
namespace {

// The pairs counted last, with the game time of their contact.
struct Pair {
    const CarController* a = nullptr;
    const CarController* b = nullptr;
    // So far in the past that an unused slot falls outside the window.
    double time = -1e9;
};
constexpr double kSamePairWindow = 1.0;  // seconds of game time
std::array<Pair, 16> s_Recent{};
size_t s_Next = 0;

Pair Ordered(const CarController* a, const CarController* b, double time) {
    // Both cars may report the contact, so (A, B) and (B, A) must give equal pairs.
    if (b < a) std::swap(a, b);
    return {a, b, time};
}

bool SeenLately(const Pair& pair) {
    for (const Pair& p : s_Recent)
        if (p.a == pair.a && p.b == pair.b && pair.time - p.time < kSamePairWindow) return true;
    return false;
}

void Remember(const Pair& pair) {
    s_Recent[s_Next] = pair;
    s_Next = (s_Next + 1) % s_Recent.size();
}

}  // namespace

void TrafficCrashLog::Note(const CarController& car, const engine::Collider& col, double gameTime) {
    const CarController* other = Utility::ComponentLookup::GetPhysRef<CarController>(col);
    if (!other || other == &car || car.HasPlayer() || other->HasPlayer() || !other->IsCommissioned()) return;
    const Pair pair = Ordered(&car, other, gameTime);
    if (SeenLately(pair)) return;
    Remember(pair);
    ++s_Count;
    if (car.AttachedPlayerPreviously || other->AttachedPlayerPreviously) ++s_WithLeftCars;
}

void TrafficCrashLog::NoteRiddenCrash(const CarController& ridden, const engine::Collider& col, double gameTime) {
    const CarController* other = Utility::ComponentLookup::GetPhysRef<CarController>(col);
    if (!other || other == &ridden) return;
    Remember(Ordered(&ridden, other, gameTime));
}

void TrafficCrashLog::ResetForTests() {
    s_Count = 0;
    s_WithLeftCars = 0;
    s_Recent.fill({});
    s_Next = 0;
}

}  // namespace Cars
