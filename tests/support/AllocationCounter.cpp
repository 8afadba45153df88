/*
 * Replaces the global new and delete, and implements the counter that measures them. Each form of
 * new goes through Allocate or AllocateAligned, which report the requested size to
 * engine::AllocationTally before asking for memory. The counter's constructor and destructor open
 * and close the counting, and Count() is the tally's growth since construction.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#include "engine/util/AllocationTally.h"

namespace {

// A request for zero bytes still gets one byte: malloc(0) may return null, which the throwing
// forms of new would turn into bad_alloc.
void* Allocate(std::size_t size) {
    engine::AllocationTally::Record(size);
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    engine::AllocationTally::Record(size);
    const auto a = static_cast<std::size_t>(align);
    // Size 20 at alignment 16 gives 35 / 16 * 16 = 32. Size 0 gives 0, so the next line asks for
    // one full alignment unit instead.
    const std::size_t rounded = (size + a - 1) / a * a;  // aligned_alloc wants a multiple of the alignment
    return std::aligned_alloc(a, rounded ? rounded : a);
}

}  // namespace

namespace Tests {

AllocationCounter::AllocationCounter() : start_(engine::AllocationTally::Count()) {
    engine::AllocationTally::BeginCounting();
}
AllocationCounter::~AllocationCounter() { engine::AllocationTally::EndCounting(); }
long AllocationCounter::Count() const { return engine::AllocationTally::Count() - start_; }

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

// free releases memory from both malloc and aligned_alloc, so the delete forms can ignore size and
// alignment. Deletes are not tallied: a block freed at once still counts as an allocation.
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
