// The benchmark's own definitions of malloc and its family. The executable
// exports its symbols (-rdynamic), so every call in the process, from our
// code, the C++ runtime's operator new and the libraries alike, lands here;
// each counts itself in engine::AllocationTally and forwards to glibc's
// allocator. operator new is not replaced: the runtime's one calls malloc,
// so each new is counted once, here.
//
// Sanitizer builds keep the sanitizer's own allocator (it intercepts these
// names itself); there the benchmark counts nothing and says so.
#include <cerrno>
#include <cstddef>

#include "engine/util/AllocationTally.h"

#if defined(__SANITIZE_ADDRESS__)
#define LR_BENCH_COUNTS_MALLOC 0
#else
#define LR_BENCH_COUNTS_MALLOC 1
#endif

namespace Bench {
bool CountsAllocations() { return LR_BENCH_COUNTS_MALLOC != 0; }
}  // namespace Bench

#if LR_BENCH_COUNTS_MALLOC

extern "C" {

void* __libc_malloc(size_t size);
void __libc_free(void* p);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) {
    engine::AllocationTally::Record(size);
    return __libc_malloc(size);
}

void free(void* p) { __libc_free(p); }

void* calloc(size_t n, size_t size) {
    engine::AllocationTally::Record(n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) {
    if (size > 0) engine::AllocationTally::Record(size);
    return __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size) {
    engine::AllocationTally::Record(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    engine::AllocationTally::Record(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    engine::AllocationTally::Record(size);
    void* p = __libc_memalign(alignment, size);
    if (!p && size > 0) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(size_t size) {
    engine::AllocationTally::Record(size);
    return __libc_valloc(size);
}

void* pvalloc(size_t size) {
    engine::AllocationTally::Record(size);
    return __libc_pvalloc(size);
}

}  // extern "C"

#endif
