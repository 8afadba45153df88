#pragma once
#include <cstddef>

namespace engine {

// A process-wide tally of heap allocations. Programs that replace the
// allocation functions (the test binary replaces operator new, the benchmark
// interposes malloc and its family) call Record from them; in the game
// itself nothing calls it and it stays at zero.
//
// Recording happens only while counting is on (a nesting count, so scoped
// counters can overlap). While a trace budget is left, each counted
// allocation prints its call stack to stderr (the budget can also come from
// the environment variable LR_ALLOC_TRACE=N). Safe to call from inside
// malloc: it never allocates itself.
class AllocationTally {
public:
    static void Record(std::size_t bytes);

    static void BeginCounting();
    static void EndCounting();
    static bool Counting();

    // Allocations and bytes counted since the program started.
    static long Count();
    static long long Bytes();

    // Prints the stacks of the next n counted allocations.
    static void SetTraceBudget(long n);
    // Loads what printing a stack needs (the unwinder), so the first trace
    // does not allocate inside a counted stretch.
    static void PrepareTracing();
};

}  // namespace engine
