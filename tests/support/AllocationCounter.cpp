#include "support/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> g_counters{0};
std::atomic<long> g_allocations{0};

// LR_ALLOC_TRACE=N prints the stack of the first N counted allocations to
// stderr, to find where an unexpected allocation comes from.
void TraceCounted() {
    static long remaining = [] {
        const char* v = std::getenv("LR_ALLOC_TRACE");
        return v ? std::atol(v) : 0L;
    }();
    static bool inside = false;
    if (remaining <= 0 || inside) return;
    inside = true;
    --remaining;
    void* frames[32];
    const int n = backtrace(frames, 32);
    const char header[] = "--- counted allocation:\n";
    if (write(2, header, sizeof header - 1) < 0) {}
    backtrace_symbols_fd(frames, n, 2);
    inside = false;
}

void Count() {
    if (g_counters.load(std::memory_order_relaxed) <= 0) return;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    TraceCounted();
}

void* Allocate(std::size_t size) {
    Count();
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Count();
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;  // aligned_alloc wants a multiple of the alignment
    return std::aligned_alloc(a, rounded ? rounded : a);
}

}  // namespace

namespace Tests {

AllocationCounter::AllocationCounter() : start_(g_allocations.load()) { ++g_counters; }
AllocationCounter::~AllocationCounter() { --g_counters; }
long AllocationCounter::Count() const { return g_allocations.load() - start_; }

}  // namespace Tests

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
