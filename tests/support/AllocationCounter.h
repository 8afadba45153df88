#pragma once

namespace Tests {

// Counts calls of the global operator new (every form) while it lives. The
// test binary replaces the global allocation functions (AllocationCounter.cpp)
// with malloc-based ones that feed engine::AllocationTally, which counts only
// while a counter is alive, so other tests see no difference. LR_ALLOC_TRACE=N
// prints the stacks of the first N counted allocations. Read Count() before asserting: the test
// framework's own messages allocate. Main thread only.
//
//   Tests::AllocationCounter allocations;
//   pool.Take(); pool.Return();
//   EXPECT_EQ(allocations.Count(), 0);
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations since this counter was made.
    long Count() const;

private:
    long start_;
};

}  // namespace Tests
