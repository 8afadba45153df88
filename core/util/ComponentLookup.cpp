#include "core/util/ComponentLookup.h"

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"

namespace Utility {
namespace {

// An open-addressing table from (collider, type) to the answer. Clearing it
// keeps its slots, so the lookups of the next run do not allocate until more
// colliders are asked about than ever before.
class AnswerTable {
public:
    struct Slot {
        uint64_t collider = 0;  // 0: empty
        const void* type = nullptr;
        engine::Ref<engine::Component> answer;
    };

    const Slot* Find(uint64_t collider, const void* type) const {
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(collider, type) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.collider == 0) return nullptr;
            if (s.collider == collider && s.type == type) return &s;
        }
    }

    void Insert(uint64_t collider, const void* type, engine::Component* answer) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place(Slot{collider, type, answer});
        ++count_;
    }

    void Clear() {
        if (count_ == 0) return;
        for (Slot& s : slots_) s = Slot{};
        count_ = 0;
    }

    size_t Count() const { return count_; }

private:
    static size_t Hash(uint64_t collider, const void* type) {
        uint64_t x = collider ^ (reinterpret_cast<uintptr_t>(type) * 0x9e3779b97f4a7c15ULL);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<size_t>(x);
    }

    void Place(const Slot& slot) {
        const size_t mask = slots_.size() - 1;
        size_t i = Hash(slot.collider, slot.type) & mask;
        while (slots_[i].collider != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }

    void Grow() {
        // Starts with room for the lookups of a busy road (a few hundred colliders).
        std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.collider != 0) Place(s);
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

AnswerTable& OwnAnswers() {
    static AnswerTable t;
    return t;
}

AnswerTable& ParentAnswers() {
    static AnswerTable t;
    return t;
}

// Index and generation: a collider made later in a freed slot is another key.
uint64_t KeyOf(const engine::Object& o) {
    return (static_cast<uint64_t>(o.HandleIndex()) << 32) | o.HandleGeneration();
}

}  // namespace

const engine::Component& ComponentLookup::AsComponent(const engine::Collider& collider) { return collider; }

engine::Component* ComponentLookup::Lookup(Search search, const engine::Component& collider, const void* type,
                                           Finder find) {
    AnswerTable& table = search == Search::Own ? OwnAnswers() : ParentAnswers();
    const uint64_t key = KeyOf(collider);
    if (const AnswerTable::Slot* hit = table.Find(key, type)) return hit->answer.Get();
    engine::Component* found = find(collider.GetSceneObject());
    table.Insert(key, type, found);
    return found;
}

void ComponentLookup::ClearCache() {
    OwnAnswers().Clear();
    ParentAnswers().Clear();
}

size_t ComponentLookup::CachedCount() { return OwnAnswers().Count() + ParentAnswers().Count(); }

}  // namespace Utility
