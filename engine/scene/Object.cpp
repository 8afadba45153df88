/*
 * Hands out an index and a generation for each Object from one shared table, and turns such a pair
 * back into a pointer while the object lives. Construction reuses a freed slot before growing the
 * table, and destruction clears the slot and raises its generation. A handle to slot 3, generation
 * 1, reads as null after that, even when a new object takes slot 3 with generation 2.
 */
#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // index 0 is the none handle
    std::vector<uint32_t> free;
    uint32_t live = 0;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& t = Table();
    if (t.free.empty()) {
        index_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    } else {
        index_ = t.free.back();
        t.free.pop_back();
    }
    Slot& s = t.slots[index_];
    s.object = this;
    generation_ = s.generation;
    ++t.live;
}

Object::~Object() {
    HandleTable& t = Table();
    Slot& s = t.slots[index_];
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(index_);
    --t.live;
}

Object* Object::Resolve(uint32_t index, uint32_t generation) {
    if (index == 0) return nullptr;
    const HandleTable& t = Table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

uint32_t Object::LiveCount() { return Table().live; }

}  // namespace engine
