#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A set of pointers with O(1) insert, erase and lookup that never allocates
// once it has grown to its working size: a dense array for iteration plus an
// open-addressing index. Erase swaps the last element in, so iteration order
// is not insertion order.
template <class T>
class PtrSet {
public:
    bool Contains(const T* p) const { return FindSlot(p) != kNone; }
    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    T* operator[](size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // Makes room for n elements, so inserting up to n never allocates.
    void Reserve(size_t n) {
        items_.reserve(n);
        size_t want = slots_.empty() ? 16 : slots_.size();
        while (want < n * 2) want *= 2;
        if (want > slots_.size()) Rehash(want);
    }

    bool Insert(T* p) {
        if (!p || Contains(p)) return false;
        if ((items_.size() + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        items_.push_back(p);
        Place(p, static_cast<uint32_t>(items_.size() - 1));
        return true;
    }

    bool Erase(const T* p) {
        const size_t slot = FindSlot(p);
        if (slot == kNone) return false;
        const uint32_t index = slots_[slot].index;
        RemoveSlot(slot);
        const uint32_t last = static_cast<uint32_t>(items_.size() - 1);
        if (index != last) {
            T* moved = items_[last];
            items_[index] = moved;
            slots_[FindSlot(moved)].index = index;
        }
        items_.pop_back();
        return true;
    }

    // Takes p out while the dense array is being iterated: its entry becomes
    // null, and CompactBlanks() removes such entries afterwards.
    bool Blank(const T* p) {
        const size_t slot = FindSlot(p);
        if (slot == kNone) return false;
        items_[slots_[slot].index] = nullptr;
        RemoveSlot(slot);
        blanks_ = true;
        return true;
    }
    void CompactBlanks() {
        if (!blanks_) return;
        size_t w = 0;
        for (size_t r = 0; r < items_.size(); ++r)
            if (items_[r]) items_[w++] = items_[r];
        items_.resize(w);
        Rehash(slots_.size());
        blanks_ = false;
    }

    void Clear() {
        items_.clear();
        for (auto& s : slots_) s = Slot{};
        blanks_ = false;
    }

private:
    static constexpr size_t kNone = ~size_t(0);
    struct Slot {
        const T* key = nullptr;
        uint32_t index = 0;
    };

    static size_t Hash(const T* p) {
        // Mixed in 64 bits whatever a pointer's width: with 32-bit pointers
        // (WebAssembly) a shift by 33 would be undefined.
        uint64_t x = reinterpret_cast<uintptr_t>(p);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<size_t>(x);
    }

    size_t FindSlot(const T* p) const {
        if (slots_.empty() || !p) return kNone;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(p) & mask;; i = (i + 1) & mask) {
            if (slots_[i].key == p) return i;
            if (!slots_[i].key) return kNone;
        }
    }

    void Place(const T* p, uint32_t index) {
        const size_t mask = slots_.size() - 1;
        size_t i = Hash(p) & mask;
        while (slots_[i].key) i = (i + 1) & mask;
        slots_[i] = {p, index};
    }

    // Backward-shift deletion keeps probe chains intact without tombstones.
    void RemoveSlot(size_t hole) {
        const size_t mask = slots_.size() - 1;
        slots_[hole] = Slot{};
        for (size_t i = (hole + 1) & mask; slots_[i].key; i = (i + 1) & mask) {
            const size_t home = Hash(slots_[i].key) & mask;
            const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (between) continue;
            slots_[hole] = slots_[i];
            slots_[i] = Slot{};
            hole = i;
        }
    }

    void Rehash(size_t size) {
        slots_.assign(size, Slot{});
        for (uint32_t i = 0; i < items_.size(); ++i)
            if (items_[i]) Place(items_[i], i);
    }

    std::vector<T*> items_;
    std::vector<Slot> slots_;
    bool blanks_ = false;
};

}  // namespace engine
