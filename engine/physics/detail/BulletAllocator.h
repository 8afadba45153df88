#pragma once
// Bullet's heap, internal to engine/physics.
#include <cstddef>

namespace engine::detail {

// Bullet allocates small blocks whenever an object enters the world
// (broadphase proxy, tree node), when pairs appear (collision algorithms,
// child algorithm arrays of compounds) and on every contact test against a
// compound; pooled objects enter and leave the world all through a run.
// Every Bullet allocation goes through this allocator (installed before
// main), which keeps freed blocks in free lists by size and hands them out
// again, so a world in steady state asks the heap for nothing. Blocks come
// from the heap in chunks; memory is kept up to the peak in use and never
// given back. Sanitizer builds leave
// Bullet on the plain heap, so the checkers still see every block.
struct BulletAllocator {
    static void* Allocate(std::size_t size);
    static void Free(void* p);
    // Makes sure at least `count` blocks of the size and alignment Bullet
    // asks for (btAlignedAlloc(size, alignment)) are free in the pool, so
    // that many can be taken later without going to the heap. Cheap when
    // they already are; blocks given back are kept, so reserving again after
    // a world has gone costs no memory.
    static void Reserve(std::size_t size, std::size_t alignment, std::size_t count);
    // Whether Bullet's allocations come here in this build.
    static bool Installed();
    // Blocks the free lists hold now (for tests).
    static std::size_t FreeBlocks();
    // Times the heap was asked for memory so far: chunks of small blocks and
    // blocks too large to pool (for tests).
    static std::size_t HeapCalls();
    // Blocks Bullet asked this allocator for so far, served from the free
    // lists or not: what Bullet would have asked the heap for without it.
    static std::size_t Requests();
};

}  // namespace engine::detail
