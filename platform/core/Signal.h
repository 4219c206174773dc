// One listener list for everything that is told of events: connections that end when dropped or
// when their owner goes, emission that survives listeners coming and going under it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Guard.h"
#include "platform/core/Lifetime.h"

namespace platform {

// Connections in all signals, for tests that check nothing is left.
size_t liveConnections();

namespace detail {
size_t& connectionCount();

struct SlotBase : OwnedWork {
    SlotBase() { ++connectionCount(); }
    ~SlotBase() override {
        if (connected) --connectionCount();
    }
    bool live() const { return connected && !(life && life->ended); }
    // Off the list; the function goes once no call of it is running.
    virtual void disconnect() = 0;
    void ownerGone() override { disconnect(); }

    bool connected = true;
    int running = 0;
    std::shared_ptr<Lifeline> life;

  protected:
    void markDisconnected() {
        if (!connected) return;
        connected = false;
        --connectionCount();
    }
};
}  // namespace detail

// Disconnects when destroyed. release() keeps the connection for the run (until its owner or
// its signal goes). Harmless once the signal is gone.
class [[nodiscard]] Connection {
  public:
    Connection() = default;
    Connection(Connection&& o) noexcept : slot_(std::move(o.slot_)) { o.slot_.reset(); }
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            disconnect();
            slot_ = std::move(o.slot_);
            o.slot_.reset();
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        auto s = slot_.lock();
        slot_.reset();
        if (s) s->disconnect();
    }
    void release() { slot_.reset(); }
    bool connected() const {
        auto s = slot_.lock();
        return s && s->live();
    }

  private:
    template <class...>
    friend class Signal;
    explicit Connection(std::weak_ptr<detail::SlotBase> s) : slot_(std::move(s)) {}
    std::weak_ptr<detail::SlotBase> slot_;
};

// Emission walks the list as it stood when it began: a listener connected meanwhile waits for
// the next emission, one disconnected meanwhile (or whose owner went) is not called. Each call is
// guarded, so what a listener throws reaches the unhandled-error hook.
template <class... Args>
class Signal {
  public:
    using Slot = std::function<void(Args...)>;

    explicit Signal(const char* where = "listener") : core_(std::make_shared<Core>()) {
        core_->where = where;
    }
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&& o) noexcept {
        if (this != &o) {
            auto gone = std::move(core_);
            core_ = std::move(o.core_);
        }
        return *this;
    }
    // What the listeners hold may emit on this signal or connect to it as it goes: by then the
    // signal is empty.
    ~Signal() { auto gone = std::move(core_); }

    Connection connect(Slot fn, Owner owner = {}) {
        if (!fn || owner.gone() || !core_) return {};
        auto s = std::make_shared<Entry>();
        s->fn = std::move(fn);
        s->core = core_;
        s->life = owner.lifeline();
        owner.adopt(s);
        core_->slots.push_back(s);
        return Connection(s);
    }

    // Oldest first.
    void emit(Args... args) const {
        auto c = core_;
        if (!c || c->slots.empty()) return;
        auto snapshot = c->slots;
        ++c->emitting;
        for (auto& s : snapshot)
            if (s->live()) call(*c, *s, args...);
        finish(*c);
    }

    // Newest first, until done() holds after a call (keys: the top screen answers first).
    template <class Done>
    void emitNewestFirst(const Done& done, Args... args) const {
        auto c = core_;
        if (!c || c->slots.empty()) return;
        auto snapshot = c->slots;
        ++c->emitting;
        for (auto it = snapshot.rbegin(); it != snapshot.rend() && !done(); ++it)
            if ((*it)->live()) call(*c, **it, args...);
        finish(*c);
    }

    size_t size() const {
        if (!core_) return 0;
        return static_cast<size_t>(std::count_if(core_->slots.begin(), core_->slots.end(),
                                                 [](const auto& s) { return s->live(); }));
    }
    bool empty() const { return size() == 0; }

  private:
    struct Entry;
    struct Core {
        std::vector<std::shared_ptr<Entry>> slots;
        int emitting = 0;
        bool dirty = false;
        const char* where = "listener";
    };
    struct Entry : detail::SlotBase {
        Slot fn;
        std::weak_ptr<Core> core;

        void disconnect() override {
            if (!connected) return;
            markDisconnected();
            std::shared_ptr<Entry> keep;  // this entry outlives its own removal
            if (auto c = core.lock()) {
                if (c->emitting == 0) {
                    auto it = std::find_if(c->slots.begin(), c->slots.end(),
                                           [this](const auto& p) { return p.get() == this; });
                    if (it != c->slots.end()) {
                        keep = std::move(*it);
                        c->slots.erase(it);
                    }
                } else {
                    c->dirty = true;
                }
            }
            // The list is whole again: what the function owned may disconnect others as it goes.
            if (running == 0) {
                Slot gone = std::move(fn);
                fn = nullptr;
            }
        }
    };

    static void call(const Core& c, Entry& s, Args&... args) {
        ++s.running;
        guarded(c.where, [&] { s.fn(args...); });
        if (--s.running == 0 && !s.connected) {
            Slot gone = std::move(s.fn);
            s.fn = nullptr;
        }
    }

    static void finish(Core& c) {
        if (--c.emitting == 0 && c.dirty) {
            c.dirty = false;
            std::erase_if(c.slots, [](const auto& s) { return !s->connected; });
        }
    }

    std::shared_ptr<Core> core_;
};

}  // namespace platform
