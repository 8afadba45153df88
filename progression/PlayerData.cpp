#include "progression/PlayerData.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Profile {
namespace {

// The sizes the platform's hash set steps through when it only grows: the smallest
// prime of its table that is at least twice the count.
constexpr std::array<int32_t, 10> kGrowthSizes = {7, 17, 37, 89, 197, 431, 919, 1931, 4049, 8419};
constexpr int32_t kFirstSize = 3;

bool IsPrime(int64_t n) {
    if (n < 2) return false;
    for (int64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

// Size after the add that overflows a table full with `count` ids. Past the last tabled
// size (a profile never gets there) the next prime at least twice the count is taken.
int32_t GrownSize(int32_t count) {
    const int64_t wanted = 2 * static_cast<int64_t>(count);
    for (int32_t size : kGrowthSizes) {
        if (size >= wanted) return size;
    }
    int64_t n = wanted;
    while (!IsPrime(n)) ++n;
    return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

// Table size once one more id joins a set of `count` ids in a table of `capacity`.
int32_t SizeAfterAdd(int32_t capacity, size_t count) {
    if (capacity == 0) return kFirstSize;
    if (count >= static_cast<size_t>(capacity)) return GrownSize(static_cast<int32_t>(count));
    return capacity;
}

}  // namespace

bool StringHashSet::Contains(std::string_view id) const {
    return std::find(Items.begin(), Items.end(), id) != Items.end();
}

bool StringHashSet::Add(const std::string& id) {
    if (Contains(id)) return false;
    Capacity = SizeAfterAdd(Capacity, Items.size());
    Items.push_back(id);
    ++Version;
    return true;
}

int32_t StringHashSet::CapacityFor(size_t count) {
    int32_t capacity = 0;
    for (size_t added = 0; added < count; ++added) capacity = SizeAfterAdd(capacity, added);
    return capacity;
}

void StringList::Add(std::string id) {
    if (Items.size() >= static_cast<size_t>(Capacity)) Capacity = Capacity == 0 ? 4 : Capacity * 2;
    Items.push_back(std::move(id));
    ++Version;
}

}  // namespace Profile
