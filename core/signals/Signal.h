#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace SignalsFramework {

namespace detail {

// Shared between a signal and its subscription handles, so a handle stays
// safe to dispose after its signal is gone.
struct SignalCoreBase {
    virtual ~SignalCoreBase() = default;
    virtual void Dispose(uint64_t id) = 0;
};

}  // namespace detail

// Ends one subscription. Disposing twice, or after the signal is gone, is harmless.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SignalCoreBase> core, uint64_t id) : core_(std::move(core)), id_(id) {}
    void Dispose() {
        if (auto c = core_.lock()) c->Dispose(id_);
        core_.reset();
    }
    // Binds the subscription to a scene object's lifetime: it ends when the
    // object is destroyed (not when it is deactivated). Returns *this.
    Subscription& AddTo(engine::SceneObject& object);
    Subscription& AddTo(engine::Component& component);

private:
    std::weak_ptr<detail::SignalCoreBase> core_;
    uint64_t id_ = 0;
};

namespace detail {

// Firing is synchronous, in subscription order. The handlers one firing
// calls are fixed when it starts: one subscribed during it waits for the next
// firing; one disposed during it is still called if its turn had not come.
// Handlers may fire any signal, this one included. Nothing is caught.
template <class... Args>
class SignalCore final : public SignalCoreBase {
public:
    using Handler = std::function<void(Args...)>;

    uint64_t Add(Handler h) {
        entries_.push_back(Entry{++nextId_, std::move(h), 0});
        return nextId_;
    }

    void Dispose(uint64_t id) override {
        for (auto& e : entries_)
            if (e.id == id && e.disposedAt == 0) {
                e.disposedAt = fireSerial_ + 1;
                ++disposed_;
                break;
            }
        Compact();
    }

    template <class... A>
    void Fire(A&&... args) {
        ++fireCount_;
        const uint64_t serial = ++fireSerial_;
        const size_t n = entries_.size();
        ++depth_;
        struct DepthGuard {
            SignalCore* self;
            ~DepthGuard() {
                --self->depth_;
                self->Compact();
            }
        } guard{this};
        for (size_t i = 0; i < n; ++i) {
            // disposedAt > serial: disposed after this firing began, so still due.
            const Entry& e = entries_[i];
            if (e.disposedAt != 0 && e.disposedAt <= serial) continue;
            e.handler(args...);
        }
    }

    size_t HandlerCount() const { return entries_.size() - disposed_; }
    uint64_t FireCount() const { return fireCount_; }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
        uint64_t disposedAt;  // firing serial + 1 when disposed, 0 while alive
    };

    void Compact() {
        if (depth_ != 0 || disposed_ == 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.disposedAt != 0; });
        disposed_ = 0;
    }

    std::deque<Entry> entries_;  // stable references while handlers subscribe
    uint64_t nextId_ = 0;
    uint64_t fireSerial_ = 0;
    uint64_t fireCount_ = 0;
    size_t disposed_ = 0;
    int depth_ = 0;
};

}  // namespace detail

template <class T = void>
class Signal;

// A named event object without a value: Signal<>.
template <>
class Signal<void> {
public:
    explicit Signal(std::string name = {}) : name_(std::move(name)), core_(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void Fire() { core_->Fire(); }
    Subscription Subscribe(std::function<void()> handler) { return {core_, core_->Add(std::move(handler))}; }

    const std::string& Name() const { return name_; }
    uint64_t FireCount() const { return core_->FireCount(); }
    size_t HandlerCount() const { return core_->HandlerCount(); }
    // Drops every handler and the fire count (tests start each case from here);
    // handles to the old subscriptions stay safe to dispose.
    void ResetForTests() { core_ = std::make_shared<Core>(); }

private:
    using Core = detail::SignalCore<>;
    std::string name_;
    std::shared_ptr<Core> core_;
};

// A named event object carrying one value of type T; value payloads are
// copied into each call.
template <class T>
class Signal {
public:
    explicit Signal(std::string name = {}) : name_(std::move(name)), core_(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void Fire(T data) { core_->Fire(data); }
    Subscription Subscribe(std::function<void(T)> handler) { return {core_, core_->Add(std::move(handler))}; }

    const std::string& Name() const { return name_; }
    uint64_t FireCount() const { return core_->FireCount(); }
    size_t HandlerCount() const { return core_->HandlerCount(); }
    // Drops every handler and the fire count (tests start each case from here);
    // handles to the old subscriptions stay safe to dispose.
    void ResetForTests() { core_ = std::make_shared<Core>(); }

private:
    using Core = detail::SignalCore<T>;
    std::string name_;
    std::shared_ptr<Core> core_;
};

}  // namespace SignalsFramework
