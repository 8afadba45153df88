#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

// The trigger pairs of one step (two collider serials each), looked up by the
// next step for every pair that stood still: open addressing over a table of
// at least twice as many slots, each slot stamped with the fill that wrote it,
// so starting afresh costs nothing. The table grows only with the most pairs
// seen; lookups and inserts never allocate.
class PairKeySet {
public:
    // Starts a new fill for up to `count` pairs.
    void Reset(size_t count) {
        if (slots_.size() < 2 * count || slots_.empty()) {
            size_t n = 64;
            while (n < 2 * count) n *= 2;
            slots_.assign(n, Slot{});
            stamp_ = 0;
        }
        if (++stamp_ == 0) {  // the stamps wrapped: clear them once
            for (Slot& s : slots_) s.stamp = 0;
            stamp_ = 1;
        }
    }
    void Insert(uint64_t a, uint64_t b) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(a, b) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.stamp != stamp_) {
                s = {a, b, stamp_};
                return;
            }
            if (s.a == a && s.b == b) return;
        }
    }
    bool Contains(uint64_t a, uint64_t b) const {
        if (slots_.empty()) return false;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(a, b) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.stamp != stamp_) return false;
            if (s.a == a && s.b == b) return true;
        }
    }

private:
    struct Slot {
        uint64_t a = 0, b = 0;
        uint32_t stamp = 0;
    };
    static size_t Hash(uint64_t a, uint64_t b) {
        uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }

    std::vector<Slot> slots_;
    uint32_t stamp_ = 0;
};

}  // namespace engine::detail
