#include "engine/physics/detail/BulletAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace engine::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Blocks up to kLargest bytes are pooled in classes kGranule apart; larger
// ones (big arrays that grow a few times and stay) go to the heap directly.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kUnpooled = ~std::size_t{0};
constexpr std::size_t kChunkBlocks = 32;

// Each block starts with a header that keeps its class; the caller's memory
// follows, 16-aligned as malloc's.
struct alignas(16) Header {
    std::size_t sizeClass;
};
struct FreeBlock {
    FreeBlock* next;
};

std::mutex g_lock;
std::array<FreeBlock*, kClasses> g_free{};
std::size_t g_freeCount = 0;
// Blocks on each class's free list.
std::array<std::size_t, kClasses> g_classFree{};
std::atomic<std::size_t> g_heapCalls{0};
std::atomic<std::size_t> g_requests{0};
// The class of the latest request (Reserve's probe reads it back).
thread_local std::size_t g_lastClass = 0;

// Puts a chunk of fresh blocks of class cls on its free list (lock held).
bool AddChunk(std::size_t cls) {
    const std::size_t block = sizeof(Header) + (cls + 1) * kGranule;
    g_heapCalls.fetch_add(1, std::memory_order_relaxed);
    auto* chunk = static_cast<char*>(std::malloc(block * kChunkBlocks));
    if (!chunk) return false;
    for (std::size_t i = 0; i < kChunkBlocks; ++i) {
        reinterpret_cast<Header*>(chunk + i * block)->sizeClass = cls;
        auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block + sizeof(Header));
        b->next = g_free[cls];
        g_free[cls] = b;
    }
    g_freeCount += kChunkBlocks;
    g_classFree[cls] += kChunkBlocks;
    return true;
}

void* BulletAlloc(std::size_t size) { return BulletAllocator::Allocate(size); }
void BulletFree(void* p) { BulletAllocator::Free(p); }

const bool g_installed = [] {
    if (kPooled) btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    return kPooled;
}();

}  // namespace

void* BulletAllocator::Allocate(std::size_t size) {
    g_requests.fetch_add(1, std::memory_order_relaxed);
    const std::size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
    g_lastClass = cls;
    if (cls >= kClasses) {
        g_heapCalls.fetch_add(1, std::memory_order_relaxed);
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!h) return nullptr;
        h->sizeClass = kUnpooled;
        return h + 1;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    // An empty class takes a chunk of blocks from the heap at once: classes
    // fill up while the game loads and warms, and a new peak in use later
    // seldom needs the heap again.
    if (!g_free[cls] && !AddChunk(cls)) return nullptr;
    FreeBlock* b = g_free[cls];
    g_free[cls] = b->next;
    --g_freeCount;
    --g_classFree[cls];
    return b;
}

void BulletAllocator::Free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->sizeClass == kUnpooled) {
        std::free(h);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    std::lock_guard<std::mutex> lock(g_lock);
    b->next = g_free[h->sizeClass];
    g_free[h->sizeClass] = b;
    ++g_freeCount;
    ++g_classFree[h->sizeClass];
}

void BulletAllocator::Reserve(std::size_t size, std::size_t alignment, std::size_t count) {
    if (!g_installed || count == 0) return;
    // One block taken the way Bullet takes it tells the class its requests
    // (with their alignment padding) fall in.
    void* probe = btAlignedAlloc(size, static_cast<int>(alignment));
    const std::size_t cls = g_lastClass;
    btAlignedFree(probe);
    if (cls >= kClasses) return;
    std::lock_guard<std::mutex> lock(g_lock);
    std::size_t have = g_classFree[cls];
    while (have < count) {
        AddChunk(cls);
        have += kChunkBlocks;
    }
}

bool BulletAllocator::Installed() { return g_installed; }

std::size_t BulletAllocator::FreeBlocks() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_freeCount;
}

std::size_t BulletAllocator::Requests() { return g_requests.load(std::memory_order_relaxed); }

std::size_t BulletAllocator::HeapCalls() { return g_heapCalls.load(std::memory_order_relaxed); }

}  // namespace engine::detail
