/*
 * Counts allocations and their bytes in process-wide atomics, and prints call stacks for as many
 * of them as a budget allows. Record is the entry point: it does nothing unless some BeginCounting
 * is still open, then updates both totals and passes the size to Trace. Totals are never reset, so
 * a caller measuring a stretch subtracts readings.
 */
#include "engine/util/AllocationTally.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace engine {
namespace {

std::atomic<int> g_counting{0};
std::atomic<long> g_count{0};
std::atomic<long long> g_bytes{0};
std::atomic<long> g_traceBudget{-1};  // -1: not read from the environment yet
// backtrace may allocate (it loads the unwinder once); an allocation made
// while a stack is being printed is counted but not traced again.
thread_local bool t_tracing = false;

long TraceBudgetFromEnvironment() {
    const char* v = std::getenv("LR_ALLOC_TRACE");
    return v ? std::atol(v) : 0L;
}

void Trace(std::size_t bytes) {
    long budget = g_traceBudget.load(std::memory_order_relaxed);
    if (budget < 0) {
        long expected = -1;
        // Only the first thread to get here replaces -1; a budget set meanwhile by SetTraceBudget
        // is kept.
        g_traceBudget.compare_exchange_strong(expected, TraceBudgetFromEnvironment());
        budget = g_traceBudget.load(std::memory_order_relaxed);
    }
    if (budget <= 0 || t_tracing) return;
    // Claims one unit of budget. If another thread changed it first, this allocation goes
    // untraced.
    if (!g_traceBudget.compare_exchange_strong(budget, budget - 1)) return;
    t_tracing = true;
    // Built on the stack, as a string could allocate. 26 characters of text, up to 24 digits and 8
    // of tail fit in 64.
    char header[64];
    int n = 0;
    const char text[] = "--- counted allocation of ";
    for (const char* c = text; *c; ++c) header[n++] = *c;
    char digits[24];
    int d = 0;
    std::size_t b = bytes;
    do {
        // Digits come out lowest first, so 120 is stored as 0, 2, 1 and copied backwards.
        digits[d++] = static_cast<char>('0' + b % 10);
        b /= 10;
    } while (b && d < 24);
    while (d > 0) header[n++] = digits[--d];
    const char tail[] = " bytes:\n";
    for (const char* c = tail; *c; ++c) header[n++] = *c;
    if (write(2, header, static_cast<size_t>(n)) < 0) {}
    void* frames[32];
    const int count = backtrace(frames, 32);
    backtrace_symbols_fd(frames, count, 2);
    t_tracing = false;
}

}  // namespace

void AllocationTally::Record(std::size_t bytes) {
    if (g_counting.load(std::memory_order_relaxed) <= 0) return;
    g_count.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(static_cast<long long>(bytes), std::memory_order_relaxed);
    Trace(bytes);
}

void AllocationTally::BeginCounting() { g_counting.fetch_add(1); }
void AllocationTally::EndCounting() { g_counting.fetch_sub(1); }
bool AllocationTally::Counting() { return g_counting.load() > 0; }
long AllocationTally::Count() { return g_count.load(); }
long long AllocationTally::Bytes() { return g_bytes.load(); }
// Negative values become 0, because -1 would trigger reading the environment.
void AllocationTally::SetTraceBudget(long n) { g_traceBudget.store(n < 0 ? 0 : n); }

void AllocationTally::PrepareTracing() {
    void* frames[4];
    backtrace(frames, 4);
}

}  // namespace engine
