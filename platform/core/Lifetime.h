// Lifetimes of callbacks: work owned by a display object, replies that matter only while their
// screen shows, and a token for holders that are not display objects.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class DisplayObject;

// Work that ends with its owner (a timer, a transition, a connection, an alert).
class OwnedWork {
  public:
    virtual ~OwnedWork() = default;
    // Runs on the loop once the owner is gone, never under the removal that ended it.
    virtual void ownerGone() = 0;
};

// The life of one display object: ended when it is removed (or an ancestor is) or freed.
struct Lifeline {
    bool ended = false;
    // Work that has already finished drops out on its own.
    void add(const std::weak_ptr<OwnedWork>& work);
    void end();

  private:
    std::vector<std::weak_ptr<OwnedWork>> work_;
    size_t purgeAt_ = 8;
};

// Who owns a piece of work. An empty owner leaves the work unowned: it runs on as before.
// Work whose owner is removed or freed never runs again.
class Owner {
  public:
    Owner() = default;
    Owner(std::nullptr_t) {}
    Owner(const DisplayObject* obj);
    template <class T, class = std::enable_if_t<std::is_convertible_v<T*, const DisplayObject*>>>
    Owner(const std::shared_ptr<T>& obj) : Owner(static_cast<const DisplayObject*>(obj.get())) {}
    // An expired one owns work that never runs.
    template <class T, class = std::enable_if_t<std::is_convertible_v<T*, const DisplayObject*>>>
    Owner(const std::weak_ptr<T>& obj) {
        if (auto o = obj.lock())
            *this = Owner(static_cast<const DisplayObject*>(o.get()));
        else if (obj.owner_before(std::weak_ptr<T>{}) || std::weak_ptr<T>{}.owner_before(obj))
            *this = ended();
    }

    bool empty() const { return !life_; }
    // An owner was given and it has gone.
    bool gone() const { return life_ && life_->ended; }
    const std::shared_ptr<Lifeline>& lifeline() const { return life_; }
    // Ties work to the owner; nothing for an empty owner.
    void adopt(const std::weak_ptr<OwnedWork>& work) const {
        if (life_) life_->add(work);
    }

  private:
    static Owner ended();
    std::shared_ptr<Lifeline> life_;
};

// Runs fn only while its owner exists and is not removed (nor any ancestor of it); otherwise the
// call does nothing (and gives a default value). An empty owner is never shown. Shared state that
// must change whatever becomes of the screen changes outside fn.
template <class F>
class WhileShown {
  public:
    WhileShown(Owner owner, F fn) : owner_(std::move(owner)), fn_(std::move(fn)) {}
    template <class... A>
    auto operator()(A&&... args) {
        using R = std::invoke_result_t<F&, A...>;
        if (owner_.empty() || owner_.gone()) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return std::invoke(fn_, std::forward<A>(args)...);
    }

  private:
    Owner owner_;
    F fn_;
};

template <class F>
WhileShown<F> whileShown(Owner owner, F fn) {
    return WhileShown<F>(std::move(owner), std::move(fn));
}

// Tells whether its holder still exists, for holders that are not display objects (a service, a
// renderer): a member of the holder. A copy of a holder gets a token of its own.
class Alive {
  public:
    Alive() : token_(std::make_shared<char>(0)) {}
    Alive(const Alive&) : Alive() {}
    Alive& operator=(const Alive&) { return *this; }

    class Weak {
      public:
        Weak() = default;
        bool alive() const { return !token_.expired(); }
        // Taken from that very token, which still lives.
        bool of(const Alive& a) const {
            return alive() && !token_.owner_before(a.token_) && !a.token_.owner_before(token_);
        }

      private:
        friend class Alive;
        std::weak_ptr<char> token_;
    };
    Weak weak() const {
        Weak w;
        w.token_ = token_;
        return w;
    }
    // Ends it before the holder's destructor is done, so what it owns goes first.
    void end() { token_.reset(); }
    // A callable that runs fn only while the holder lives.
    template <class F>
    auto wrap(F fn) const {
        return [w = weak(), fn = std::move(fn)](auto&&... args) mutable {
            if (w.alive()) fn(std::forward<decltype(args)>(args)...);
        };
    }

  private:
    std::shared_ptr<char> token_;
};

}  // namespace platform
