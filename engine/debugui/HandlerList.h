#pragma once
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// A set of event handlers that any thread may add to and remove from while
// another invokes them. The handlers stand in an immutable array; adding or
// removing builds the next array and swaps it in with a compare-and-swap,
// trying again when another caller swapped first. Invoking reads the array
// once, so a firing sees the handlers that were there when it began. Arrays
// that were replaced are kept until the list goes (a firing may still be
// reading one): handlers change seldom (a debug tool subscribing), so the
// few arrays cost nothing worth a reclamation scheme.
// Handler ids are unique in the process, across lists: an object with
// several lists can take any id back through one call.
inline std::atomic<uint64_t> g_nextHandlerId{1};

template <class Fn>
class HandlerList {
public:
    using Id = uint64_t;

    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;
    ~HandlerList() {
        delete head_.load();
        for (Array* a = retired_.load(); a;) {
            Array* next = a->retiredNext;
            delete a;
            a = next;
        }
    }

    // Adds a handler after those already there; the id removes it again.
    Id Add(Fn fn) {
        const Id id = g_nextHandlerId.fetch_add(1);
        Array* current = head_.load(std::memory_order_acquire);
        Array* next = new Array;
        for (;;) {
            next->handlers.clear();
            if (current) next->handlers = current->handlers;
            next->handlers.emplace_back(id, fn);
            if (head_.compare_exchange_weak(current, next, std::memory_order_acq_rel, std::memory_order_acquire)) break;
        }
        Retire(current);
        return id;
    }

    // Removes the handler of that id; false when it is not there.
    bool Remove(Id id) {
        Array* current = head_.load(std::memory_order_acquire);
        Array* next = new Array;
        for (;;) {
            next->handlers.clear();
            bool found = false;
            if (current)
                for (const auto& h : current->handlers) {
                    if (h.first == id) found = true;
                    else next->handlers.push_back(h);
                }
            if (!found) {
                delete next;
                return false;
            }
            Array* swapIn = next->handlers.empty() ? nullptr : next;
            if (head_.compare_exchange_weak(current, swapIn, std::memory_order_acq_rel, std::memory_order_acquire)) {
                if (!swapIn) delete next;
                break;
            }
        }
        Retire(current);
        return true;
    }

    // Calls every handler in the order they were added.
    template <class... Args>
    void Invoke(Args&&... args) const {
        const Array* a = head_.load(std::memory_order_acquire);
        if (!a) return;
        for (const auto& h : a->handlers) h.second(args...);
    }

    bool Empty() const { return head_.load(std::memory_order_acquire) == nullptr; }
    size_t Count() const {
        const Array* a = head_.load(std::memory_order_acquire);
        return a ? a->handlers.size() : 0;
    }

private:
    struct Array {
        std::vector<std::pair<Id, Fn>> handlers;
        Array* retiredNext = nullptr;
    };
    void Retire(Array* a) {
        if (!a) return;
        a->retiredNext = retired_.load(std::memory_order_relaxed);
        while (!retired_.compare_exchange_weak(a->retiredNext, a, std::memory_order_release, std::memory_order_relaxed)) {
        }
    }

    std::atomic<Array*> head_{nullptr};
    std::atomic<Array*> retired_{nullptr};
};

}  // namespace engine
