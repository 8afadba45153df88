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
    // Whether Bullet's allocations come here in this build.
    static bool Installed();
    // Blocks the free lists hold now (for tests).
    static std::size_t FreeBlocks();
};

}  // namespace engine::detail
